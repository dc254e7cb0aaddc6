/*
 * PracticeWindow binds the shared controls to the core start-up, load and save functions. The
 * constructor lays out the panels and grid and routes each control event to a handler method.
 * FormCreate sets run_ok. FormActivate runs the start-up sequence, shows its banner, may clear
 * run_ok again, and then loads the practice edits and the user table. Edits and grid changes
 * enable Button2, and Button2 saves only while run_ok holds. The grid reads the UserTable through
 * user_cells_, so every change to the table is followed by cells_replaced to redraw it.
 */
#include "practice_window/practice_window.h"

namespace movra {

// There are four columns: a red bold marker, the name, a password-masked column and a read-only
// grey user key. The titles follow the same order.
void configure_user_grid(ui::TAdvColumnGrid& grid) {
    grid.set_font({.name = u"Tahoma", .height = -11});
    grid.set_row_height(23);
    grid.set_columns({
        {.width = 20, .color = ui::colors::window, .font_color = ui::colors::red, .bold = true},
        {.width = 107, .color = ui::colors::window, .font_color = ui::colors::black},
        {.width = 82, .color = ui::colors::window, .font_color = ui::colors::black, .password = true},
        {.width = 300, .color = ui::colors::button_face, .font_color = ui::colors::grey, .read_only = true},
    });
    grid.set_column_titles({u"Markering", u"Zorvex gebruiker", u"Wachtwoord", u"Movra gebruiker sleutel"});
}

PracticeWindow::PracticeWindow(std::string name, Platform& platform, ui::Dialogs& dialogs, ProgramKind kind)
    : Form(std::move(name)),
      platform_(platform),
      dialogs_(dialogs),
      kind_(kind),
      rules_(practice_rules(kind)) {
    set_font({.name = u"MS Sans Serif", .height = -11});
    Panel1.set_align(ui::Align::top);
    Panel1.set_bounds({0, 0, 0, 41});
    Panel1.set_caption_left(true);
    Panel1.set_announces_caption(true);
    Panel1.set_text(u"   Zorvex ----- Movra");
    Panel4.set_align(ui::Align::bottom);
    Panel4.set_bounds({0, 0, 0, 5});
    Panel4.set_color(ui::colors::teal);
    StatusBar1.set_align(ui::Align::bottom);
    StatusBar1.set_bounds({0, 0, 0, 19});
    PageControl1.set_align(ui::Align::client);
    TabSheet1.set_align(ui::Align::client);
    TabSheet1.set_text(u"     Praktijk en gebruikersgegevens     ");
    // The grid keeps no cells of its own; it reads and writes `users` through user_cells_.
    AdvColumnGrid1.set_cells(user_cells_);
    configure_user_grid(AdvColumnGrid1);
    Button2.set_text(u"opslaan gegevens praktijk/gebruikers");
    // Save starts disabled; only an edit or grid change enables it.
    Button2.set_enabled(false);
    default_button = &Button2;
    name_practice_edits();

    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    // ed_databasenaam is left out of this list, so editing it never enables save.
    for (ui::Edit* edit : {&ed_praktijknaam, &ed_adres, &ed_postcode, &ed_plaats, &ed_email, &ed_telefoon})
        edit->OnChange = [this] { ed_praktijknaamChange(); };
    AdvColumnGrid1.OnCellsChanged = [this] { AdvColumnGrid1CellsChanged(); };
    AdvColumnGrid1.OnClickCell = [this](std::size_t row, std::size_t column) {
        AdvColumnGrid1ClickCell(row, column);
    };
    AdvColumnGrid1.OnDeleteCell = [this](std::size_t row, std::size_t column) {
        AdvColumnGrid1DeleteCell(row, column);
    };
    Button2.OnClick = [this] { Button2Click(); };
}

// The labels are drawn by their panel, so a screen reader finds no label window before an edit: each edit
// carries its label's caption itself. The host database folder has no label in the editor, and the
// installer's label names it the same.
void PracticeWindow::name_practice_edits() {
    // This assumes practice_field_names lists at most seven names, in PracticeField order, because
    // practice_edit indexes its array without a check.
    for (std::size_t field = 0; field < practice_field_names.size(); ++field)
        practice_edit(static_cast<PracticeField>(field))->accessible_name = practice_field_names[field];
}

ui::Edit* PracticeWindow::practice_edit(PracticeField field) {
    // The array order is the PracticeField order: field 0 gives ed_praktijknaam, 4 gives ed_email
    // and 6 gives ed_databasenaam.
    ui::Edit* edits[] = {&ed_praktijknaam, &ed_adres,    &ed_postcode,    &ed_plaats,
                         &ed_email,        &ed_telefoon, &ed_databasenaam};
    return edits[field];
}

PracticeRecord PracticeWindow::practice_record() const {
    return {ed_praktijknaam.text(), ed_adres.text(),    ed_postcode.text(),    ed_plaats.text(),
            ed_email.text(),        ed_telefoon.text(), ed_databasenaam.text()};
}

void PracticeWindow::FormCreate() {
    // FormActivate may clear this flag again; once it is false, edits no longer enable save and
    // Button2Click saves nothing.
    run_ok = true;
}

void PracticeWindow::FormActivate() {
    // A refusal shows its message and ends the application. Save is disabled after the virtual
    // hook, so it is off whatever the hook does.
    struct Steps final : StartupSteps {
        PracticeWindow& window;
        explicit Steps(PracticeWindow& shown) : window(shown) {}
        void refuse(const std::u16string& message) override {
            window.dialogs_.show_message(message);
            ui::Application::instance().terminate();
        }
        void context_starting() override {
            window.set_min_size(758, 815);
            window.context_starting();
            window.Button2.set_enabled(false);
        }
    } steps(*this);
    const StartupOutcome outcome = start_practice(platform_, context, kind_, steps);
    host_checked(outcome.host_found);
    // A warning banner is red and any other is green; the caption text and the Panel4 strip take
    // the same colour.
    set_banner(outcome.banner, outcome.banner_warns() ? ui::colors::red : ui::colors::green);
    if (outcome.clear_run_ok())
        run_ok = false;
    // Loading comes only after run_ok is settled.
    load_practice_data();
}

void PracticeWindow::set_banner(const std::u16string& caption, ui::Color color) {
    Panel1.set_text(caption);
    Panel1.set_font_color(color);
    Panel4.set_color(color);
}

void PracticeWindow::tell(const std::u16string& message) {
    dialogs_.show_message(message);
}

void PracticeWindow::users_saved() {
    AdvColumnGrid1.cells_replaced();  // new user keys show
}

void PracticeWindow::load_practice_data() {
    PracticeRecord record;
    const auto show_practice = [this](const PracticeRecord& loaded) {
        // Each loaded field goes to its edit by index, so the record must not hold more than seven
        // fields.
        for (std::size_t field = 0; field < loaded.size(); ++field)
            practice_edit(static_cast<PracticeField>(field))->set_text(loaded[field]);
    };
    // Rows are loaded into the table directly: loading raises none of the grid's events.
    const PracticeFilesFound found =
        movra::load_practice_data(platform_, context, record, users, show_practice);
    // The grid is redrawn only when the users file was found.
    if (found.users)
        AdvColumnGrid1.cells_replaced();
}

void PracticeWindow::ed_praktijknaamChange() {
    if (run_ok)
        Button2.set_enabled(true);
}

void PracticeWindow::AdvColumnGrid1CellsChanged() {
    const ui::CellRef current = AdvColumnGrid1.current();
    // When user_cells_changed reports no change, nothing is redrawn and the save state stays as it
    // is. Unlike an edit change, this enables save even without run_ok, although Button2Click will
    // not save then.
    if (!user_cells_changed(users, ed_praktijknaam.text(), current.row, current.column, platform_.system))
        return;
    AdvColumnGrid1.cells_replaced();
    Button2.set_enabled(true);
}

void PracticeWindow::AdvColumnGrid1ClickCell(std::size_t row, std::size_t column) {
    // rules_.removal decides what a click may do to a user. The grid is always redrawn, but save
    // is enabled only when the click changed something.
    const bool enable_save = click_user_cell(users, row, column, rules_.removal);
    AdvColumnGrid1.cells_replaced();
    if (enable_save)
        Button2.set_enabled(true);
}

void PracticeWindow::AdvColumnGrid1DeleteCell(std::size_t row, std::size_t column) {
    // A delete that removes a user is passed on as a click on that cell, so it takes the click
    // path above.
    if (delete_removes_user(users, row, column))
        AdvColumnGrid1.user_click_cell(row, column);
}

void PracticeWindow::Button2Click() {
    // The button is disabled before saving, so it stays off until the next change, even when
    // run_ok blocks the save.
    Button2.set_enabled(false);
    if (run_ok)
        save_practice_data();
}

void PracticeWindow::save_practice_data() {
    // The window passes itself as PracticeNotices, so the save reports through tell (a dialog) and
    // users_saved (a grid redraw that shows the new keys).
    movra::save_practice_data(platform_, context, practice_record(), users, rules_, *this);
}

}  // namespace movra
