// The installer's main window driven as a user would, without a window system.
#include "editor/main_window.h"
#include "main_window_fixture.h"
#include "platform/errors.h"
#include "platform/text_file.h"

namespace movra {
namespace {

// The fixture creates the host key under the current user, so start-up finds the host and shows
// its green banner.
TEST_F(MainWindowTest, HostInstalledGivesAGreenBannerAndTheInstallButton) {
    start();
    EXPECT_EQ(form->text(), u"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a");
    EXPECT_EQ(form->Panel1.text(), u"  Zorvex geinstalleerd op deze pc");
    EXPECT_EQ(form->Panel1.font_color(), (ui::Color{0, 128, 0}));
    EXPECT_EQ(form->Panel4.color(), (ui::Color{0, 128, 0}));
    EXPECT_TRUE(form->inserttoregbtn.enabled());
    // The save button starts disabled.
    EXPECT_FALSE(form->Button2.enabled()) << "nothing loaded, nothing changed";
    EXPECT_TRUE(form->run_ok);
    // The field shows the base folder, without the movra subfolder and without a trailing
    // separator.
    EXPECT_EQ(form->ed_progmap.text(), u"C:\\Program Files (x86)");
    EXPECT_EQ(form->min_width(), 758);
    EXPECT_EQ(form->min_height(), 815);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Finding the host key under the local machine alone is enough for the green banner.
TEST_F(MainWindowTest, HostFoundUnderLocalMachineOnly) {
    registry.remove_key(RegRoot::current_user, host_key);
    registry.add_key(RegRoot::local_machine, host_key);
    start();
    EXPECT_EQ(form->Panel1.text(), u"  Zorvex geinstalleerd op deze pc");
}

// Without the host, the window refuses edits to its fields and the install button is disabled.
TEST_F(MainWindowTest, HostMissingGivesARedBannerAndStopsSaving) {
    registry.remove_key(RegRoot::current_user, host_key);
    start();
    EXPECT_EQ(form->Panel1.text(),
              u"  Zorvex is niet op deze PC geinstalleerd. De koppelapplicatie Zorvex -> Movra kan niet "
              u"geinstalleerd "
              u"worden");
    EXPECT_EQ(form->Panel1.font_color(), (ui::Color{255, 0, 0}));
    EXPECT_EQ(form->Panel4.color(), (ui::Color{255, 0, 0}));
    EXPECT_FALSE(form->inserttoregbtn.enabled());
    EXPECT_FALSE(form->run_ok);
    // A field edit does not enable saving here.
    form->ed_adres.user_type(u"Dorpsstraat 1");
    EXPECT_FALSE(form->Button2.enabled());

    // A table edit still enables the button; the click saves nothing and says nothing.
    type_users({u"Jan"});
    EXPECT_TRUE(form->Button2.enabled());
    form->Button2.user_click();
    EXPECT_FALSE(form->Button2.enabled());
    EXPECT_FALSE(saved());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, SavedDataIsLoadedAndEnablesSaving) {
    save_files({u"De Linde", u"Dorpsstraat 1", u"1234 AB", u"Utrecht", u"a@b.nl", u"030", u"C:\\zorvex"},
               {u"Jan", u"Piet"});
    start();
    EXPECT_EQ(form->ed_praktijknaam.text(), u"De Linde");
    EXPECT_EQ(form->ed_telefoon.text(), u"030");
    EXPECT_EQ(form->ed_databasenaam.text(), u"C:\\zorvex");
    // The default user and start path come from the context set at start-up, not from the saved
    // files.
    EXPECT_EQ(form->context.defaultuser, u"default user");
    EXPECT_EQ(form->context.startpad, program_folder);
    EXPECT_TRUE(form->Button2.enabled()) << "the practice name changed from its placeholder";
    EXPECT_EQ(cell(1, col_name), u"Piet");
    // A loaded user row gets its mark, and a key of 38 characters.
    EXPECT_EQ(cell(1, col_mark), u"x");
    EXPECT_EQ(cell(1, col_user_key).size(), 38u);
}

// The first focus after start-up empties the field and counts as a change. A later focus keeps
// whatever was typed, even this text, and enables nothing.
TEST_F(MainWindowTest, EnteringThePracticeNameClearsOnlyThePlaceholder) {
    start();
    form->ed_praktijknaam.user_focus();
    EXPECT_EQ(form->ed_praktijknaam.text(), u"");
    EXPECT_TRUE(form->Button2.enabled());

    // The button is disabled before each step, so only that step's effect shows.
    form->Button2.set_enabled(false);
    form->ed_praktijknaam.user_type(u"Naam van de praktijk!");
    form->Button2.set_enabled(false);
    form->ed_praktijknaam.user_focus();
    EXPECT_EQ(form->ed_praktijknaam.text(), u"Naam van de praktijk!");
    EXPECT_FALSE(form->Button2.enabled());
}

// The address starts empty, so typing or setting an empty text changes nothing and nothing enables
// the save button.
TEST_F(MainWindowTest, SettingTheSameTextIsNoChange) {
    start();
    form->ed_adres.user_type(u"");
    form->ed_adres.set_text(u"");
    EXPECT_FALSE(form->Button2.enabled());
}

// Without administrator rights the program shows its message and terminates. The banner shows the
// sequence still ran to its end.
TEST_F(MainWindowTest, WithoutAdministratorRightsTheProgramEndsAfterTheSequence) {
    system.admin = false;
    start();
    EXPECT_EQ(
        dialogs.messages(),
        (Messages{u"Dit programma moet met administrator rechten worden uitgevoerd. \r\nDoor middel van "
                  u"rechtsklikken met de muis kunt u kiezen \"ALS ADMINISTRATOR UITVOEREN\". Heeft u deze "
                  u"mogelijkheid niet raadplaag dan uw systeembeheerder"}));
    EXPECT_TRUE(application.terminated());
    EXPECT_EQ(form->Panel1.text(), u"  Zorvex geinstalleerd op deze pc")
        << "the rest of the sequence still ran";
}

// Returning to the main window from the report window reruns the start-up sequence, which reloads
// the saved files over unsaved input.
TEST_F(MainWindowTest, ComingBackFromTheReportWindowRunsTheSequenceAgain) {
    save_files({u"De Linde", u"", u"", u"", u"", u"", u"C:\\zorvex"}, {u"Jan"});
    start();
    form->ed_praktijknaam.user_type(u"Unsaved");
    // Row 5 lies past the single row the saved users file holds.
    form->AdvColumnGrid1.user_edit_cell(5, col_name, u"Below the file");

    // A message box closing, or another program, does not count.
    application.activate(*form, nullptr);
    EXPECT_EQ(form->ed_praktijknaam.text(), u"Unsaved");

    report->show();
    application.activate(*form, &*report);
    EXPECT_EQ(form->ed_praktijknaam.text(), u"De Linde");
    EXPECT_EQ(cell(5, col_name), u"Below the file") << "rows beyond the file keep what they held";
    // Enabled again after the reload, because the loaded name differs from the placeholder.
    EXPECT_TRUE(form->Button2.enabled());

    // The progress window counts as well: hiding it returns activation to the main window, and the
    // reload discards the text typed in between.
    progress->show();
    form->ed_praktijknaam.user_type(u"Again unsaved");
    progress->hide();  // the main window is active again
    EXPECT_EQ(form->ed_praktijknaam.text(), u"De Linde");
}

// The program's last active window decides, whatever came in between.
TEST_F(MainWindowTest, ReturnThroughAnotherProgramCountsFromTheProgramsLastActiveWindow) {
    save_files({u"De Linde", u"", u"", u"", u"", u"", u"C:\\zorvex"}, {u"Jan"});
    start();

    // Main window, another program, main window: no run.
    form->ed_praktijknaam.user_type(u"Unsaved");
    application.activate(*form, nullptr);
    EXPECT_EQ(form->ed_praktijknaam.text(), u"Unsaved");

    // Report window, another program, a click on the main window: a return from the report window.
    report->show();
    form->ed_praktijknaam.user_type(u"Unsaved again");
    application.activate(*form, nullptr);
    EXPECT_EQ(form->ed_praktijknaam.text(), u"De Linde");

    // A message box over the main window closes: no run.
    form->ed_praktijknaam.user_type(u"Typed after the box");
    application.activate(*form, nullptr);
    EXPECT_EQ(form->ed_praktijknaam.text(), u"Typed after the box");
}

// Grid events act on the current cell, not on the whole selection.
TEST_F(MainWindowTest, TableRulesActOnTheCurrentCellOfARangeSelection) {
    start();
    ui::TAdvColumnGrid& grid = form->AdvColumnGrid1;
    type_users({u"Jan"});
    const std::u16string jan_key = cell(0, col_user_key);

    grid.user_click_cell(0, col_name);
    grid.user_select_to(1, col_password);
    // The last select_to leaves the current cell at row 1, name column, so the edit below lands
    // there.
    grid.user_select_to(1, col_name);  // the in-place editor opens on the current cell
    ASSERT_EQ(grid.selection(), (ui::CellRange{{0, col_name}, {1, col_name}}));
    grid.user_edit_cell(grid.current().row, grid.current().column, u"Piet");
    EXPECT_EQ(cell(1, col_mark), u"x");
    EXPECT_EQ(cell(1, col_user_key).size(), 38u);
    EXPECT_EQ(cell(0, col_user_key), jan_key) << "the other selected row keeps its key";

    // Selecting into the mark column is no click on a mark: nothing is removed.
    grid.user_click_cell(1, col_name);
    // A range drag that ends on a mark is not a click on it, so no row moves.
    grid.user_select_to(0, col_mark);
    EXPECT_EQ(cell(0, col_name), u"Jan");
    EXPECT_EQ(cell(1, col_name), u"Piet");
}

// Only the grid gets Tahoma at 8 points; the edits keep the window's font.
TEST_F(MainWindowTest, GridDrawsInTahomaEightPoints) {
    start();
    EXPECT_EQ(form->AdvColumnGrid1.font(),
              (ui::Font{.name = u"Tahoma", .height = ui::font_height_for_points(8)}));
    EXPECT_EQ(form->ed_praktijknaam.font().name, u"MS Sans Serif") << "the edits keep the window's font";
}

// Losing the host at a later return clears run_ok. The host's return re-enables the install
// button, but run_ok stays false.
TEST_F(MainWindowTest, HostGoneAtALaterActivationKeepsRunOkFalse) {
    start();
    registry.remove_key(RegRoot::current_user, host_key);
    report->show();
    application.activate(*form, &*report);
    EXPECT_FALSE(form->run_ok);
    registry.add_key(RegRoot::current_user, host_key);
    report->show();
    application.activate(*form, &*report);
    EXPECT_FALSE(form->run_ok) << "nothing sets it again";
    EXPECT_TRUE(form->inserttoregbtn.enabled());
}

// A DWORD stored where the context reads the program files folder makes the context step fail. Its
// message names the value, and the sequence stops before the banner.
TEST_F(MainWindowTest, ContextErrorStopsTheSequenceAndIsShown) {
    registry.set_dword(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                       u"ProgramFilesDir", 7);
    start();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find(u"'ProgramFilesDir'"), std::u16string::npos);
    EXPECT_FALSE(form->inserttoregbtn.enabled());
    EXPECT_FALSE(form->Button2.enabled());
    EXPECT_EQ(form->Panel1.text(), u"   Zorvex ----- Movra");
    // The neutral banner and colour that start-up sets before the host check, since the sequence
    // stopped early.
    EXPECT_EQ(form->Panel4.color(), (ui::Color{0, 128, 128}));
}

TEST_F(MainWindowTest, UnreadableFileIsReportedAfterTheBanner) {
    // The ini exists, so start-up tries to read it. Every read then fails with a sharing
    // violation.
    files.add_file(std::u16string(program_folder) + u"Movra_koppelapplicatie.ini", "x\r\n");
    files.fault = [](FileOp op, std::u16string_view) {
        return op == FileOp::read_file ? status::sharing_violation : 0u;
    };
    start();
    // One message for the failed read. The banner and install button show the host check came
    // first and still ran.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(form->Panel1.text(), u"  Zorvex geinstalleerd op deze pc");
    EXPECT_TRUE(form->inserttoregbtn.enabled());
}

// The rules themselves are the model's (practice_model_test); here, that the window binds the grid's events
// to them and shows what they say.
TEST_F(MainWindowTest, NameEditsGiveKeysAndMarks) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    // Disabled so that the name edit alone must enable it again.
    form->Button2.set_enabled(false);
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    const std::u16string key = cell(0, col_user_key);
    EXPECT_EQ(key.size(), 38u);
    EXPECT_EQ(cell(0, col_mark), u"x");
    EXPECT_TRUE(form->Button2.enabled());
    // The edit leaves the current cell where it was.
    EXPECT_EQ(form->AdvColumnGrid1.current(), (ui::CellRef{0, col_name}));

    // The same name again is no change, so the key stays as it was.
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    EXPECT_EQ(cell(0, col_user_key), key) << "an edit that changes nothing raises nothing";
    form->AdvColumnGrid1.user_edit_cell(0, col_user_key, u"typed");
    EXPECT_EQ(cell(0, col_user_key), key) << "the key column is read-only";
}

// With the practice name emptied, a name edit gives neither key nor mark and does not enable
// saving.
TEST_F(MainWindowTest, WithoutPracticeNameTableEditsDoNothingMore) {
    start();
    form->ed_praktijknaam.user_type(u"");
    form->Button2.set_enabled(false);
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    EXPECT_EQ(cell(0, col_user_key), u"");
    EXPECT_EQ(cell(0, col_mark), u"");
    EXPECT_FALSE(form->Button2.enabled());
}

// Clicking the mark of row 1 removes that user. The rows below move up one with their passwords
// and keys, and the last used row is emptied in every column.
TEST_F(MainWindowTest, ClickOnAMarkRemovesThatUser) {
    start();
    type_users({u"u0", u"u1", u"u2", u"u3"});
    const std::u16string key2 = cell(2, col_user_key), key3 = cell(3, col_user_key);
    form->AdvColumnGrid1.user_edit_cell(2, col_password, u"p2");
    form->Button2.set_enabled(false);
    form->AdvColumnGrid1.user_click_cell(1, col_mark);
    EXPECT_EQ(cell(0, col_name), u"u0");
    EXPECT_EQ(cell(1, col_name), u"u2");
    EXPECT_EQ(cell(1, col_password), u"p2");
    EXPECT_EQ(cell(1, col_user_key), key2);
    EXPECT_EQ(cell(2, col_name), u"u3");
    EXPECT_EQ(cell(2, col_user_key), key3);
    for (std::size_t column = 0; column < UserTable::columns; ++column)
        EXPECT_EQ(cell(3, column), u"");
    EXPECT_TRUE(form->Button2.enabled());

    // A click beside the mark leaves the table and the button alone.
    form->Button2.set_enabled(false);
    form->AdvColumnGrid1.user_click_cell(0, col_name);
    EXPECT_EQ(cell(0, col_name), u"u0");
    EXPECT_FALSE(form->Button2.enabled());
}

// Jan at rows 0 and 2 is reported as one pair, one message per row index, and then the save is
// refused without writing anything.
TEST_F(MainWindowTest, DuplicatesAreReportedPairByPairThenRefused) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    type_users({u"Jan", u"Piet", u"Jan"});
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(),
              (Messages{u"dubbel :0", u"dubbel :2",
                        u"Er zijn dubbele accounts ingevoerd, dit is niet mogelijk in de koppelapplicatie"}));
    EXPECT_FALSE(saved());
    EXPECT_FALSE(form->Button2.enabled());
}

// Calls the save directly. A database folder holding no database files is refused before anything
// is written.
TEST_F(MainWindowTest, SaveRefusesADatabaseFolderWithoutFiveDatabaseFiles) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    form->ed_databasenaam.set_text(u"C:\\missing");
    form->save_practice_data();
    EXPECT_EQ(dialogs.messages(),
              Messages{u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database"});
    EXPECT_FALSE(saved());
}

TEST_F(MainWindowTest, SaveWritesBothFilesAndShowsTheNewKeys) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    form->ed_plaats.user_type(u"Utrecht");
    type_users({u"Jan", u"Piet"});
    // A row loaded without a key, as an older users file may give.
    form->users.set_cell(1, col_user_key, u"");
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_FALSE(form->Button2.enabled());
    EXPECT_EQ(cell(1, col_user_key).size(), 38u);
    const auto lines = read_text_lines(files, system, form->context.inifile);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], u"De Linde");
    EXPECT_EQ(lines[3], u"Utrecht");
    EXPECT_EQ(lines[6], u"c:\\zorvex");
    // Two lines, one per named user.
    EXPECT_EQ(read_text_lines(files, system, form->context.usersfile).size(), 2u);
}

// Every write fails, so the save shows one message and it is not the success message.
TEST_F(MainWindowTest, FailedWriteIsShownAndNotReportedAsSaved) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    files.fault = [](FileOp op, std::u16string_view) {
        return op == FileOp::write_file ? status::disk_full : 0u;
    };
    form->Button2.user_click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0], u"Gegevens opgeslagen");
}

// ---------------------------------------------------------------------------------------------------------
// After a save the table holds what was written, so that the reload of the next start-up sequence gives
// the same table back, in both programs.

struct SavedTableCase {
    // Used in the test name, together with the program prefix.
    const char* name;
    // True runs the case in the editor's window instead of the installer's.
    bool editor;
    std::vector<std::pair<std::size_t, std::u16string>> typed;  // names typed, row by row
    std::vector<std::size_t> emptied;                           // rows whose name is then emptied again
    std::vector<std::u16string> written;                        // the names, from row 0 on, after the save
};

// Named rows are compacted to the top in order. Rows 0 and 3, for example, are written as rows 0
// and 1. Row 150 still counts as a user, and emptying every name writes none.
const SavedTableCase saved_table_cases[] = {
    {"TwoEmptyRowsBetween", false, {{0, u"a"}, {3, u"b"}}, {}, {u"a", u"b"}},
    {"EmptiedNameBetween", false, {{0, u"a"}, {1, u"b"}, {2, u"c"}}, {1}, {u"a", u"c"}},
    {"UserPastTheMarkedRows", false, {{0, u"a"}, {4, u"b"}, {150, u"z"}}, {}, {u"a", u"b", u"z"}},
    {"EveryNameEmptied", false, {{0, u"a"}, {1, u"b"}}, {0, 1}, {}},
    {"TwoEmptyRowsBetween", true, {{0, u"a"}, {3, u"b"}}, {}, {u"a", u"b"}},
    {"EmptiedNameBetween", true, {{0, u"a"}, {1, u"b"}, {2, u"c"}}, {1}, {u"a", u"c"}},
};

// Lets gtest print a failing case as program and case name instead of as raw bytes.
void PrintTo(const SavedTableCase& c, std::ostream* out) {
    *out << (c.editor ? "Editor " : "Installer ") << c.name;
}

// Runs the same save checks on either program's main window through their shared PracticeWindow
// interface.
class SavedTable : public MainWindowTest, public ::testing::WithParamInterface<SavedTableCase> {
  protected:
    std::optional<editor::TForm1> editor_form;

    // The editor path builds only the editor's window, with no report or progress window, and then
    // runs the message loop.
    PracticeWindow& start_program(bool editor) {
        if (!editor) {
            start();
            return *form;
        }
        editor_form.emplace(platform, dialogs);
        application.run();
        return *editor_form;
    }
    // Columns 0 to 3 of every row; the filler is neither shown nor kept.
    static std::vector<std::array<std::u16string, 4>> shown(const UserTable& table) {
        std::vector<std::array<std::u16string, 4>> rows;
        for (std::size_t row = 0; row < table.row_count(); ++row)
            rows.push_back({table.cell(row, col_mark), table.cell(row, col_name),
                            table.cell(row, col_password), table.cell(row, col_user_key)});
        return rows;
    }
};

// The saved table must equal what was written. A reload through the start-up sequence must give
// the same table back, and a second save must keep it.
TEST_P(SavedTable, HoldsWhatWasWrittenAndComesBackTheSame) {
    const SavedTableCase& c = GetParam();
    PracticeWindow& window = start_program(c.editor);
    window.ed_praktijknaam.user_type(u"De Linde");
    // Set to the folder the fixture fills with the host database, so the save's database check
    // passes.
    window.ed_databasenaam.set_text(u"C:\\zorvex");
    ui::TAdvColumnGrid& grid = window.AdvColumnGrid1;
    std::map<std::u16string, std::u16string> keys;
    for (const auto& [row, name] : c.typed) {
        grid.user_edit_cell(row, col_name, name);
        grid.user_edit_cell(row, col_password, u"pw " + name);
        // Captured right after the name edit gives the row its key, so the key can be followed to
        // its row after compaction.
        keys[name] = grid.cell(row, col_user_key);
    }
    // Emptied after the keys were taken, so the rows in between become empty rows.
    for (std::size_t row : c.emptied)
        grid.user_edit_cell(row, col_name, u"");
    window.Button2.user_click();
    ASSERT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});

    const UserTable& table = window.users;
    for (std::size_t row = 0; row < c.written.size(); ++row) {
        SCOPED_TRACE(row);
        const std::u16string& name = c.written[row];
        EXPECT_EQ(table.cell(row, col_mark), u"x");
        EXPECT_EQ(table.cell(row, col_name), name);
        EXPECT_EQ(table.cell(row, col_password), u"pw " + name);
        EXPECT_EQ(table.cell(row, col_user_key), keys[name]) << "the key moves with its user";
    }
    // Every row past the written users must be empty in all columns. The ASSERT stops at the first
    // cell that is not.
    for (std::size_t row = c.written.size(); row < table.row_count(); ++row)
        for (std::size_t column = 0; column < UserTable::columns; ++column)
            ASSERT_EQ(table.cell(row, column), u"") << "row " << row << " column " << column;

    // The start-up sequence reloads the files: the same table, and the next save goes through.
    const auto after_save = shown(table);
    // Runs the start-up sequence directly, which reloads both files into the grid.
    window.FormActivate();
    EXPECT_EQ(shown(window.users), after_save);
    dialogs.clear();
    // A field change enables saving again, so the second click saves.
    window.ed_plaats.user_type(u"Utrecht");
    window.Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(shown(window.users), after_save);
}

// The program prefix keeps test names unique, because the editor rows reuse the installer rows'
// names.
INSTANTIATE_TEST_SUITE_P(MainWindow, SavedTable, ::testing::ValuesIn(saved_table_cases),
                         [](const auto& info) {
                             return std::string(info.param.editor ? "Editor_" : "Installer_") +
                                    info.param.name;
                         });

}  // namespace
}  // namespace movra
