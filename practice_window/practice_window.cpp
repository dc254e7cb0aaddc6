#include "practice_window/practice_window.h"

#include <map>

#include "platform/errors.h"
#include "platform/text_file.h"

namespace movra {
namespace {

constexpr std::size_t marked_rows = 101;  // rows 0 to 100 get marks
constexpr std::size_t minimum_database_files = 5;

}  // namespace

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
    : Form(std::move(name)), platform_(platform), dialogs_(dialogs), kind_(kind) {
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
    configure_user_grid(AdvColumnGrid1);
    Button2.set_text(u"opslaan gegevens praktijk/gebruikers");
    Button2.set_enabled(false);
    default_button = &Button2;
    name_practice_edits();

    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    for (ui::Edit* edit : {&ed_praktijknaam, &ed_adres, &ed_postcode, &ed_plaats, &ed_email, &ed_telefoon})
        edit->OnChange = [this] { ed_praktijknaamChange(); };
    AdvColumnGrid1.OnCellsChanged = [this] { AdvColumnGrid1CellsChanged(); };
    AdvColumnGrid1.OnClickCell = [this](std::size_t row, std::size_t column) {
        AdvColumnGrid1ClickCell(row, column);
    };
    Button2.OnClick = [this] { Button2Click(); };
}

// The labels are drawn by their panel, so a screen reader finds no label window before an edit: each edit
// carries its label's caption itself. The host database folder has no label in the editor, and the
// installer's label names it the same.
void PracticeWindow::name_practice_edits() {
    ed_praktijknaam.accessible_name = u"Praktijknaam";
    ed_adres.accessible_name = u"Praktijkadres";
    ed_postcode.accessible_name = u"Postcode";
    ed_plaats.accessible_name = u"Plaats";
    ed_email.accessible_name = u"Praktijkemail";
    ed_telefoon.accessible_name = u"Telefoon";
    ed_databasenaam.accessible_name = u"Zorvex database";
}

ui::Edit* PracticeWindow::practice_edit(PracticeField field) {
    ui::Edit* edits[] = {&ed_praktijknaam, &ed_adres,    &ed_postcode,    &ed_plaats,
                         &ed_email,        &ed_telefoon, &ed_databasenaam};
    return edits[field];
}

PracticeRecord PracticeWindow::practice_record() const {
    return {ed_praktijknaam.text(), ed_adres.text(),    ed_postcode.text(),    ed_plaats.text(),
            ed_email.text(),        ed_telefoon.text(), ed_databasenaam.text()};
}

void PracticeWindow::FormCreate() {
    run_ok = true;
}

void PracticeWindow::FormActivate() {
    if (!platform_.system.is_admin()) {
        dialogs_.show_message(admin_message());
        ui::Application::instance().terminate();
    }
    set_min_size(758, 815);
    context_starting();
    Button2.set_enabled(false);
    set_install_context(context, platform_, kind_);
    const bool found = host_installed(platform_.registry, context);
    host_checked(found);
    if (found) {
        set_banner(context.melding_ok, ui::colors::green);
    } else {
        set_banner(context.melding_nietok, ui::colors::red);
        run_ok = false;
    }
    load_practice_data();
}

void PracticeWindow::set_banner(const std::u16string& caption, ui::Color color) {
    Panel1.set_text(caption);
    Panel1.set_font_color(color);
    Panel4.set_color(color);
}

void PracticeWindow::load_practice_data() {
    PracticeRecord record;
    const auto show_practice = [this](const PracticeRecord& loaded) {
        for (std::size_t field = 0; field < loaded.size(); ++field)
            practice_edit(static_cast<PracticeField>(field))->set_text(loaded[field]);
    };
    // Rows are loaded into the store directly: loading raises none of the grid's events.
    const PracticeFilesFound found =
        movra::load_practice_data(platform_, context, record, AdvColumnGrid1.store(), show_practice);
    if (found.users)
        AdvColumnGrid1.cells_replaced();
}

void PracticeWindow::ed_praktijknaamChange() {
    if (run_ok)
        Button2.set_enabled(true);
}

void PracticeWindow::new_user_key(std::size_t row) {
    AdvColumnGrid1.set_cell(row, col_user_key,
                            AdvColumnGrid1.cell(row, col_name).empty() ? u"" : platform_.system.new_guid());
}

void PracticeWindow::mark_user_rows() {
    for (std::size_t row = 0; row < marked_rows; ++row)
        if (!AdvColumnGrid1.cell(row, col_name).empty())
            AdvColumnGrid1.set_cell(row, col_mark, u"x");
}

void PracticeWindow::AdvColumnGrid1CellsChanged() {
    if (ed_praktijknaam.text().empty())
        return;
    const ui::CellRef current = AdvColumnGrid1.current();
    if (current.column == col_name)
        new_user_key(current.row);
    Button2.set_enabled(true);
    mark_user_rows();
}

std::size_t PracticeWindow::shift_marked_rows_up(std::size_t row) {
    const std::size_t last = AdvColumnGrid1.cells().row_count() - 1;
    while (row < last && !AdvColumnGrid1.cell(row, col_mark).empty()) {
        for (std::size_t column = col_mark; column <= col_user_key; ++column)
            AdvColumnGrid1.set_cell(row, column, AdvColumnGrid1.cell(row + 1, column));
        ++row;
    }
    return row;
}

void PracticeWindow::AdvColumnGrid1ClickCell(std::size_t row, std::size_t column) {
    if (column != col_mark)
        return;
    AdvColumnGrid1.clear_row(shift_marked_rows_up(row));
    Button2.set_enabled(true);
}

void PracticeWindow::Button2Click() {
    Button2.set_enabled(false);
    if (run_ok)
        save_practice_data();
}

bool PracticeWindow::check_unique_accounts() {
    // Rows per name, so that a table of thousands of users is checked in one pass.
    std::map<std::u16string, std::size_t> rows_named;
    const UserTable& table = AdvColumnGrid1.cells();
    for (std::size_t row = 0; row < table.row_count(); ++row)
        if (table.has_user(row))
            ++rows_named[table.cell(row, col_name)];
    bool unique = true;
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        if (!table.has_user(row))
            continue;
        const std::size_t others = rows_named[table.cell(row, col_name)] - 1;
        if (others == 0)
            continue;
        unique = false;
        report_duplicate(row, others);
    }
    return unique;
}

std::size_t PracticeWindow::count_database_files(const std::u16string& folder) {
    const bool has_separator = !folder.empty() && folder.back() == u'\\';
    return platform_.files.count_matching_files(folder + (has_separator ? u"" : u"\\") + u"*.DAT");
}

// The practice file is written in the system's code page: a character it lacks would come back as '?'.
// One line per field that holds such characters, named as its label names it.
std::u16string PracticeWindow::unstorable_fields_message() {
    std::u16string message;
    for (std::size_t field = 0; field <= databasenaam; ++field) {
        const ui::Edit& edit = *practice_edit(static_cast<PracticeField>(field));
        const std::vector<std::u16string> characters = unstorable_characters(platform_.system, edit.text());
        if (characters.empty())
            continue;
        if (!message.empty())
            message += u"\r\n";
        message += edit.accessible_name + u" bevat tekens die niet kunnen worden opgeslagen:";
        for (const auto& character : characters)
            message += u" " + character;
    }
    return message;
}

void PracticeWindow::save_practice_data() {
    if (!check_unique_accounts()) {
        dialogs_.show_message(duplicates_refusal());
        return;
    }
    if (count_database_files(ed_databasenaam.text()) < minimum_database_files) {
        dialogs_.show_message(
            u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database");
        return;
    }
    if (const std::u16string refusal = unstorable_fields_message(); !refusal.empty()) {
        dialogs_.show_message(refusal);
        return;
    }
    save_practice_files(platform_, context, practice_record(), AdvColumnGrid1.store());
    AdvColumnGrid1.cells_replaced();  // new user keys show
    dialogs_.show_message(u"Gegevens opgeslagen");
}

}  // namespace movra
