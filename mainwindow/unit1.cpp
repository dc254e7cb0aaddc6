/*
 * Builds an installer main window entirely in code. Three panels are stacked top, bottom and
 * client with splitters between them. The practice edits go in one column, the user grid sits with
 * its button below it, and the install folder and database edits are read-only. The file also
 * supplies the texts the base window asks for: the administrator warning, a per-row duplicate
 * message and the refusal when duplicates remain. OnCreate fires only after every control is
 * placed.
 */
#include "mainwindow/unit1.h"

namespace movra {
namespace {

// Every edit and the user grid start at this x; the wide width serves most edits and the grid, and
// also right-aligns Button2.
constexpr int edit_left = 140;
constexpr int wide_edit = 557;
constexpr int edit_height = 21;

ui::Font heading_font() { return {u"MS Sans Serif", ui::font_height_for_points(10), true, false}; }

}  // namespace

TForm1::TForm1(Platform& platform) : PracticeWindow("Form1", platform, ProgramKind::installer) {
    set_text(u"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a");
    set_bounds({0, 0, 850, 854});

    Button1.set_text(u"Help");
    Button1.set_bounds({0, 6, 75, 25});
    Button1.anchor_right = 12;

    Panel6.set_align(ui::Align::top);
    Panel6.set_bounds({0, 0, 0, 200});
    Splitter1.set_align(ui::Align::top);
    Splitter1.set_bounds({0, 0, 0, 2});
    Panel2.set_align(ui::Align::bottom);
    Panel2.set_bounds({0, 0, 0, 198});
    Splitter2.set_align(ui::Align::bottom);
    Splitter2.set_bounds({0, 0, 0, 2});
    Panel3.set_align(ui::Align::client);
    // The content size is derived from an outer size of 758 by 815 minus the frame, separately
    // from the 850 by 854 bounds set above.
    content_width = 758 - frame_width;
    content_height = 815 - frame_height;

    // Practice panel: one column of edits, in tab order.
    Label14.set_font(heading_font());
    struct Placed {
        ui::Edit& edit;
        int width;
    };
    // Name, address, city and email get the wide width; postcode and phone are narrower.
    const Placed practice[] = {{ed_praktijknaam, wide_edit}, {ed_adres, wide_edit},   {ed_postcode, 70},
                               {ed_plaats, wide_edit},       {ed_email, wide_edit}, {ed_telefoon, 134}};
    // Rows start at 30 and step 27: name 30, address 57, postcode 84, city 111, email 138, phone
    // 165. Tab order 0 to 5 follows the array.
    int top = 30;
    int order = 0;
    for (const auto& [edit, width] : practice) {
        edit.set_parent(&Panel6);
        edit.set_bounds({edit_left, top, width, edit_height});
        edit.set_tab_order(order++);
        top += 27;
    }
    ed_praktijknaam.set_text(u"Naam van de praktijk");
    ed_praktijknaam.OnEnter = [this] { ed_praktijknaamEnter(); };

    // User panel.
    Label15.set_font(heading_font());
    StaticText2.set_text(u"?");
    StaticText2.set_bounds({edit_left - 34, 48, 26, 22});
    StaticText2.set_font_color(ui::colors::navy);
    StaticText2.set_hint(u"uitleg");
    AdvColumnGrid1.set_parent(&Panel3);
    configure_user_grid(AdvColumnGrid1);
    AdvColumnGrid1.set_bounds({edit_left, 48, wide_edit, 204});
    AdvColumnGrid1.set_hint(
        u"Invoeren van Zorvex gebruikersnamen, voor iedere gebruiker wordt automatisch een Movra sleutel "
        u"aangemaakt. Invoer van wachtwoord is optioneel. Deze gegevens worden gebruikt om clientgegevens en "
        u"therapeutgegevens uit de databse van zorvex te lezen en te koppelen aan Movra");
    AdvColumnGrid1.HintShowCells = true;
    Button2.set_parent(&Panel3);
    // The button is right-aligned under the grid. x = 140 + 557 - 321 = 376, so its right edge
    // meets the grid's at 697; y = 48 + 204 + 8 = 260, which is 8 below the grid.
    Button2.set_bounds({edit_left + wide_edit - 321, 48 + 204 + 8, 321, 26});

    // Install panel.
    Label12.set_font(heading_font());
    StaticText1.set_text(u"i");
    StaticText1.set_bounds({40, 40, 42, 45});
    StaticText1.set_font({u"MS Sans Serif", ui::font_height_for_points(18), true, true});
    StaticText1.set_font_color(ui::colors::navy);
    StaticText1.set_hint(u"installatie gegevens");
    ed_progmap.set_bounds({edit_left, 40, wide_edit, edit_height});
    ed_progmap.set_read_only(true);
    ed_progmap.set_hint(u"locatie waar de movra koppelapplicatie wordt neergezet");
    ed_databasenaam.set_parent(&Panel2);
    ed_databasenaam.set_bounds({edit_left, 67, wide_edit, edit_height});
    ed_databasenaam.set_read_only(true);
    ed_databasenaam.set_text(u"c:\\zorvex");
    inserttoregbtn.set_text(u"Installeer koppelapplicatie Movra");
    inserttoregbtn.set_bounds({edit_left, 110, 317, 27});

    // This fires last so that handlers find every control already placed and configured.
    OnCreate.fire();
}

void TForm1::ed_praktijknaamEnter() {
    // Only the exact default text is cleared, so entering the field again never wipes what the
    // user typed.
    if (ed_praktijknaam.text() == u"Naam van de praktijk") ed_praktijknaam.set_text(u"");
}

std::u16string TForm1::admin_message() const {
    return u"Dit programma moet met administrator rechten worden uitgevoerd. \r\nDoor middel van rechtsklikken met "
           u"de muis kunt u kiezen \"ALS ADMINISTRATOR UITVOEREN\". Heeft u deze mogelijkheid niet raadplaag dan "
           u"uw systeembeheerder";
}

void TForm1::report_duplicate(std::size_t row) {
    // The row number is ASCII digits, so widening each char to char16_t converts it exactly.
    const std::string number = std::to_string(row);
    ui::Application::instance().dialogs().show_message(u"dubbel :" + std::u16string(number.begin(), number.end()));
}

std::u16string TForm1::duplicates_refusal() const {
    return u"Er zijn dubbele accounts ingevoerd, dit is niet mogelijk in de koppelapplicatie";
}

}  // namespace movra
