/*
 * Builds the installer's main window on the shared practice window: three panels stacked by
 * docking (practice at the top, install at the bottom, users filling the middle) with splitters
 * between them, edits in a column at one left edge, and the click handlers wired. The handlers
 * open help, build and show the info report, pick the program and database folders, and enable
 * installing once the host is known. Form2 and Form3 are reached through pointers set by
 * set_windows, so it must be called before any handler that reports runs.
 */
#include "installer/main_window.h"

#include "core/report.h"

namespace movra {
namespace {

// Shared geometry: every edit and the grid start at x 160, and full-width controls are 557 wide.
constexpr int edit_left = 160;
constexpr int wide_edit = 557;
constexpr int edit_height = 21;

ui::Font heading_font() {
    // Bold 10-point heading for the three section labels, with the height derived from points
    // rather than fixed in pixels.
    return {.name = u"MS Sans Serif", .height = ui::font_height_for_points(10), .bold = true};
}

}  // namespace

TForm1::TForm1(Platform& platform, ui::Dialogs& dialogs)
    : PracticeWindow("Form1", platform, dialogs, ProgramKind::installer) {
    set_text(u"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a");
    set_bounds({0, 0, 850, 854});

    Button1.set_text(u"Help");
    Button1.set_bounds({0, 6, 75, 25});
    Button1.set_anchor_right(12);

    // The docking order gives the layout: the top panel and its splitter, the bottom panel and its
    // splitter, then the client panel takes what remains.
    Panel6.set_align(ui::Align::top);
    Panel6.set_bounds({0, 0, 0, 200});
    Splitter1.set_align(ui::Align::top);
    Splitter1.set_bounds({0, 0, 0, 2});
    Panel2.set_align(ui::Align::bottom);
    Panel2.set_bounds({0, 0, 0, 198});
    Splitter2.set_align(ui::Align::bottom);
    Splitter2.set_bounds({0, 0, 0, 2});
    Panel3.set_align(ui::Align::client);
    set_content_size(758 - frame_width, 815 - frame_height);

    // Practice panel: one column of edits, in tab order.
    Label14.set_font(heading_font());
    struct Placed {
        ui::Edit& edit;
        int width;
    };
    // Each edit sits 27 pixels below the one before, starting at top 30 (30, 57, 84, 111, 138,
    // 165), and the tab order follows the list from 0 to 5.
    const Placed practice[] = {{ed_praktijknaam, wide_edit}, {ed_adres, wide_edit}, {ed_postcode, 70},
                               {ed_plaats, wide_edit},       {ed_email, wide_edit}, {ed_telefoon, 134}};
    int top = 30;
    int order = 0;
    for (const auto& [edit, width] : practice) {
        edit.set_parent(&Panel6);
        edit.set_bounds({edit_left, top, width, edit_height});
        edit.set_tab_order(order++);
        top += 27;
    }
    // Placeholder text, cleared the first time the edit is entered.
    ed_praktijknaam.set_text(u"Naam van de praktijk");
    ed_praktijknaam.OnEnter = [this] { ed_praktijknaamEnter(); };

    // User panel.
    Label15.set_font(heading_font());
    StaticText2.set_text(u"?");
    // The "?" sits 34 pixels left of the grid, level with its top.
    StaticText2.set_bounds({edit_left - 34, 48, 26, 22});
    StaticText2.set_font_color(ui::colors::navy);
    StaticText2.set_hint(u"uitleg");
    AdvColumnGrid1.set_parent(&Panel3);
    AdvColumnGrid1.set_bounds({edit_left, 48, wide_edit, 204});
    AdvColumnGrid1.set_hint(
        u"Invoeren van Zorvex gebruikersnamen, voor iedere gebruiker wordt automatisch een Movra sleutel "
        u"aangemaakt. Invoer van wachtwoord is optioneel. Deze gegevens worden gebruikt om clientgegevens en "
        u"therapeutgegevens uit de databse van zorvex te lezen en te koppelen aan Movra");
    AdvColumnGrid1.HintShowCells = true;
    Button2.set_parent(&Panel3);
    // Right-aligned with the grid: left 160 + 557 - 321 = 396, and top 48 + 204 + 8 = 260, which
    // is 8 pixels below the grid.
    Button2.set_bounds({edit_left + wide_edit - 321, 48 + 204 + 8, 321, 26});

    // Install panel.
    Label12.set_font(heading_font());
    StaticText1.set_text(u"i");
    StaticText1.set_bounds({12, 40, 42, 45});
    StaticText1.set_font(
        {.name = u"MS Sans Serif", .height = ui::font_height_for_points(18), .bold = true, .italic = true});
    StaticText1.set_font_color(ui::colors::navy);
    StaticText1.set_hint(u"installatie gegevens");
    ed_progmap.set_bounds({edit_left, 40, wide_edit, edit_height});
    // Read-only: the folder changes only through the dialog opened on click.
    ed_progmap.set_read_only(true);
    ed_progmap.set_hint(u"locatie waar de movra koppelapplicatie wordt neergezet");
    ed_databasenaam.set_parent(&Panel2);
    ed_databasenaam.set_bounds({edit_left, 67, wide_edit, edit_height});
    ed_databasenaam.set_read_only(true);
    ed_databasenaam.set_text(u"c:\\zorvex");
    inserttoregbtn.set_text(u"Installeer koppelapplicatie Movra");
    inserttoregbtn.set_bounds({edit_left, 110, 317, 27});

    // Runs after every control exists, since it orders both the panels and their children.
    set_keyboard_order();
    AdvColumnGrid1.accessible_name = u"Gebruikergegevens";
    ed_progmap.accessible_name = u"installatie locatie";

    Button1.OnClick = [this] { Button1Click(); };
    StaticText1.OnClick = [this] { StaticText1Click(); };
    // Both info markers open the same report.
    StaticText2.OnClick = [this] { StaticText1Click(); };
    ed_progmap.OnClick = [this] { ed_progmapClick(); };
    ed_databasenaam.OnClick = [this] { ed_databasenaamClick(); };
    inserttoregbtn.OnClick = [this] { inserttoregbtnClick(); };

    // Fired after layout, tab order and handlers are all in place.
    OnCreate.fire();
}

// Tab follows the page as it is read: practice, users, then the install section, and within that the "i"
// before the two folders it explains and the install button last. The panels' own order on the sheet is
// the layout's (the install panel docks to the bottom before the user panel fills the rest).
void TForm1::set_keyboard_order() {
    Panel6.set_tab_order(0);
    Panel3.set_tab_order(1);
    Panel2.set_tab_order(2);
    StaticText2.set_tab_order(0);
    AdvColumnGrid1.set_tab_order(1);
    Button2.set_tab_order(2);
    StaticText1.set_tab_order(0);
    ed_progmap.set_tab_order(1);
    ed_databasenaam.set_tab_order(2);
    inserttoregbtn.set_tab_order(3);
}

void TForm1::set_windows(TForm2& report, TForm3& progress) {
    Form2 = &report;
    Form3 = &progress;
}

void TForm1::Button1Click() {
    platform_.shell.open(std::u16string(help_page));
}

void TForm1::build_info_report() {
    write_info_report(Form2->document, context, practice_record(), users);
}

void TForm1::StaticText1Click() {
    build_info_report();
    Form2->show();
}

// A cancelled dialog keeps progpad, but the paths are derived again from it either way and the
// edit is refreshed.
void TForm1::ed_progmapClick() {
    if (auto chosen = dialogs_.select_directory(context.progpad))
        context.progpad = std::move(*chosen);
    apply_chosen_program_folder(context);
    ed_progmap.set_text(context.progpad);
}

void TForm1::ed_databasenaamClick() {
    std::u16string folder = ed_databasenaam.text();
    // A start folder that no longer exists is dropped so that the browser opens at its root.
    if (!platform_.files.folder_exists(folder))
        folder.clear();
    const ui::FolderBrowse browse{
        .title = u"Selecteer map",
        .root = u"c:\\",
        .start = folder,
        .flags = ui::browse_flags::file_system_folders_only | ui::browse_flags::no_new_folder_button};
    bool changed = false;
    if (auto chosen = dialogs_.browse_for_folder(browse)) {
        // Compared before assigning, so choosing the folder already shown is no change.
        changed = *chosen != ed_databasenaam.text();
        folder = std::move(*chosen);
    }
    // On cancel this writes back the checked folder, so a path that no longer exists leaves the
    // edit empty.
    ed_databasenaam.set_text(folder);
    // Another folder is a change of the practice's data, to be saved as a typed one would be.
    if (changed)
        ed_praktijknaamChange();
}

// The install section shows where the link application goes, and installs only onto a present host.
void TForm1::host_checked(bool found) {
    ed_progmap.set_text(context.progpad);
    inserttoregbtn.set_enabled(found);
}

void TForm1::ed_praktijknaamEnter() {
    // Only the placeholder is cleared; a name already typed is kept.
    if (ed_praktijknaam.text() == u"Naam van de praktijk")
        ed_praktijknaam.set_text(u"");
}

}  // namespace movra
