// Where the practice-data editor differs from the installer's main window.
#include <gtest/gtest.h>

#include "core/practice_files.h"
#include "editor/main_window.h"
#include "platform/fake/fake_platform.h"
#include "platform/text_file.h"
#include "tests/doubles/recording_dialogs.h"

namespace movra {
namespace {

using Messages = std::vector<std::u16string>;

// The digits of std::to_string are ASCII, so widening each char gives the same character in
// UTF-16.
std::u16string to_u16(std::size_t number) {
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}
// The folder the editor uses when no link application is registered; the trailing backslash lets
// file names be appended directly.
const std::u16string movra_folder = u"C:\\Program Files (x86)\\movra\\";

// The fixture prepares an in-memory machine before any form exists: the program-files folder, the
// host registry key and the host database. Tests then build the form through start() or by hand.
class EditorTest : public ::testing::Test, protected FakePlatform {
  protected:
    ui::RecordingDialogs dialogs;
    // The Application is given the recording dialogs, which the tests read back through
    // dialogs.messages() and dialogs.shown.
    ui::Application application{dialogs};
    // This is optional so each test decides when the form is built, which is after it has arranged
    // the registry and the files.
    std::optional<editor::TForm1> form;

    EditorTest() {
        register_program_files();
        registry.add_key(RegRoot::local_machine, u"Software\\Halvern\\ZorVEX");
        files.add_folder(u"C:\\Program Files (x86)");
        add_host_database();
    }
    // Builds the form and then runs the application loop; the loop is what brings the form's first
    // activation.
    void start() {
        form.emplace(platform, dialogs);
        application.run();
    }
    std::u16string cell(std::size_t row, std::size_t column) {
        return form->AdvColumnGrid1.cell(row, column);
    }
};

// The form is built without start(), so its size can be checked both before and after
// application.run() triggers the first activation.
TEST_F(EditorTest, OpensAt615AndGrowsTo815HighAtItsFirstActivation) {
    form.emplace(platform, dialogs);
    EXPECT_EQ(form->text(), u"Movra Praktijkgegevens  v1.0a");
    EXPECT_EQ(form->bounds().width, 833);
    EXPECT_EQ(form->bounds().height, 615);
    EXPECT_TRUE(form->run_ok);
    application.run();
    EXPECT_EQ(form->bounds().height, 815);
    EXPECT_EQ(form->bounds().width, 833);
    EXPECT_EQ(form->Panel1.text(), u"  Zorvex geinstalleerd op deze pc");
}

TEST_F(EditorTest, GridDrawsInTahomaEightPointsLikeTheInstallers) {
    start();
    EXPECT_EQ(form->AdvColumnGrid1.font(),
              (ui::Font{.name = u"Tahoma", .height = ui::font_height_for_points(8)}));
    EXPECT_EQ(form->ed_praktijknaam.font(), (ui::Font{.name = u"MS Sans Serif", .height = -11}));
}

// The editor shows and saves the files that the registered link application reads; only without a
// registration the "movra" folder under the program-files folder.
TEST_F(EditorTest, ReadsAndWritesTheFolderOfTheRegisteredLinkApplication) {
    const std::u16string elsewhere = u"D:\\Elsewhere\\movra\\";
    files.add_file(elsewhere + u"Movra_koppelapplicatie.ini",
                   "Elsewhere\r\n\r\n\r\n\r\n\r\n\r\nC:\\zorvex\r\n");
    files.add_file(movra_folder + u"Movra_koppelapplicatie.ini",
                   "Here\r\n\r\n\r\n\r\n\r\n\r\nC:\\zorvex\r\n");
    struct Case {
        const char* what;
        std::optional<std::u16string> command;
        std::u16string folder, shown;
    };
    const Case cases[] = {
        {"registered elsewhere", u"\"" + elsewhere + u"Movra_zorvex_koppelapplicatie.exe\"", elsewhere,
         u"Elsewhere"},
        {"not registered", std::nullopt, movra_folder, u"Here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The plug-in key is removed first so each case starts from its own registration and not
        // from the previous case's.
        const std::u16string plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
        registry.remove_key(RegRoot::local_machine, plugin_key);
        if (c.command)
            registry.set_text(RegRoot::local_machine, plugin_key, u"Command", *c.command);
        // The settings file in the folder not under test is read before the run, so the last check
        // proves the save wrote only to c.folder.
        const std::string other =
            files.contents((c.command ? movra_folder : elsewhere) + u"Movra_koppelapplicatie.ini");
        // Drops the previous case's dialogs, so the messages check sees only this run.
        dialogs.clear();
        start();
        EXPECT_EQ(form->context.movra_loc, c.folder);
        EXPECT_EQ(form->ed_praktijknaam.text(), c.shown);
        form->ed_plaats.user_type(u"Utrecht");
        form->Button2.user_click();
        EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
        // The place typed into ed_plaats lands on the fourth line of the settings file.
        EXPECT_EQ(read_text_lines(files, system, c.folder + u"Movra_koppelapplicatie.ini")[3], u"Utrecht");
        EXPECT_EQ(files.contents((c.command ? movra_folder : elsewhere) + u"Movra_koppelapplicatie.ini"),
                  other)
            << "the other folder is left alone";
    }
}

// With no practice name, a grid edit gets no key and no mark and leaves saving off. Once a name is
// typed, the next edit fills that row's key (38 characters here), marks the earlier row as well,
// and enables saving.
TEST_F(EditorTest, WithoutPracticeFileGridEditsWaitForAName) {
    start();
    EXPECT_EQ(form->ed_praktijknaam.text(), u"");
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    EXPECT_EQ(cell(0, col_user_key), u"");
    EXPECT_EQ(cell(0, col_mark), u"");
    EXPECT_FALSE(form->Button2.enabled());
    form->ed_praktijknaam.user_focus();
    EXPECT_FALSE(form->Button2.enabled()) << "no placeholder to clear";
    form->ed_praktijknaam.user_type(u"De Linde");
    // Saving is switched off again so that the check below shows the grid edit alone enables it.
    form->Button2.set_enabled(false);
    form->AdvColumnGrid1.user_edit_cell(1, col_name, u"Piet");
    EXPECT_EQ(cell(1, col_user_key).size(), 38u);
    EXPECT_EQ(cell(0, col_mark), u"x");
    EXPECT_TRUE(form->Button2.enabled());
}

TEST_F(EditorTest, DatabaseFolderIsAnOrdinaryFieldThatEnablesSaving) {
    start();
    EXPECT_FALSE(form->ed_databasenaam.read_only());
    form->ed_databasenaam.user_type(u"C:\\zorvex");
    EXPECT_TRUE(form->Button2.enabled());
    form->ed_praktijknaam.user_type(u"De Linde");
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(read_text_lines(files, system, form->context.inifile)[6], u"C:\\zorvex");
}

// Saving is switched off before the click so that the final check shows the removal itself does
// not enable it.
TEST_F(EditorTest, RemovalMovesRowsUpWithoutEmptyingOrEnablingSave) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    // Rows 0 to 3 get names made by adding the row number to the digit '0': row 2 becomes u"u2".
    for (std::size_t row = 0; row < 4; ++row)
        form->AdvColumnGrid1.user_edit_cell(row, col_name, u"u" + std::u16string(1, u'0' + row));
    form->Button2.set_enabled(false);
    // A click in the mark column of row 1 removes that user, and every row below moves up one.
    form->AdvColumnGrid1.user_click_cell(1, col_mark);
    EXPECT_EQ(cell(1, col_name), u"u2");
    EXPECT_EQ(cell(2, col_name), u"u3");
    EXPECT_EQ(cell(3, col_name), u"") << "the empty row below came up";
    EXPECT_EQ(cell(3, col_mark), u"");
    EXPECT_FALSE(form->Button2.enabled());
}

// The walk that stops because the table ends empties the last row, which it copied up.
struct EndOfTableCase {
    const char* name;
    std::size_t users;  // marked users from row 0 on, loaded from the users file
    // The row whose mark cell is clicked to remove its user.
    std::size_t clicked;
};

// Two full tables clicked at either end, and one with more users than shown rows, so the shift of
// rows always reaches the table's last row.
const EndOfTableCase end_of_table_cases[] = {
    {"FullTableFirstRowClicked", UserTable::shown_rows, 0},
    {"FullTableLastRowClicked", UserTable::shown_rows, UserTable::shown_rows - 1},
    {"RowsPastTheShownOnes", 250, 0},
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const EndOfTableCase& c, std::ostream* out) {
    *out << c.name;
}

class EditorEndOfTable : public EditorTest, public ::testing::WithParamInterface<EndOfTableCase> {};

TEST_P(EditorEndOfTable, LeavesNoUserTwiceAndTheNextSaveGoesThrough) {
    const EndOfTableCase& c = GetParam();
    std::string lines;
    {
        // The users file is built from a UserTable with users_file_line, the same line format the
        // program reads, so loading it gives back exactly c.users users.
        UserTable table;
        for (std::size_t row = 0; row < c.users; ++row)
            table.set_cell(row, col_name, u"user " + to_u16(row));
        lines = "";
        for (std::size_t row = 0; row < c.users; ++row)
            lines += to_windows1252(users_file_line(table.row(row), random)) + "\r\n";
    }
    files.add_file(movra_folder + u"Movra_users.ini", lines);
    files.add_file(movra_folder + u"Movra_koppelapplicatie.ini",
                   "De Linde\r\n\r\n\r\n\r\n\r\n\r\nC:\\zorvex\r\n");
    start();
    UserTable& store = form->users;
    // The table keeps at least shown_rows rows, and more when the file holds more: 250 users give
    // 250 rows, while a full table gives shown_rows.
    ASSERT_EQ(store.row_count(), std::max(c.users, UserTable::shown_rows));
    form->Button2.set_enabled(false);

    form->AdvColumnGrid1.user_click_cell(c.clicked, col_mark);
    // last is the final row's index; after the removal it must be empty, not a second copy of the
    // user moved up from it.
    const std::size_t last = store.row_count() - 1;
    for (std::size_t column = 0; column < UserTable::columns; ++column)
        EXPECT_EQ(cell(last, column), u"");
    // Unless the last row itself was clicked, the user from the last row now sits one row up.
    if (c.clicked < last) {
        EXPECT_EQ(cell(last - 1, col_name), u"user " + to_u16(last));
    }
    // The clicked row holds the next user after the shift; when the last row was the one clicked,
    // it is simply empty.
    EXPECT_EQ(cell(c.clicked, col_name), c.clicked < last ? u"user " + to_u16(c.clicked + 1) : u"");
    EXPECT_FALSE(form->Button2.enabled()) << "a removal does not enable saving in the editor";

    form->ed_plaats.user_type(u"Utrecht");
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    // Exactly one user fewer is written, for example 249 lines when 250 users were loaded and one
    // was removed.
    EXPECT_EQ(read_text_lines(files, system, form->context.usersfile).size(), c.users - 1);
}

// Names each instance after its case, for example
// Editor/EditorEndOfTable.LeavesNoUserTwiceAndTheNextSaveGoesThrough/RowsPastTheShownOnes.
INSTANTIATE_TEST_SUITE_P(Editor, EditorEndOfTable, ::testing::ValuesIn(end_of_table_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two rows with the same name: the save is refused with one message, and no users file is created.
TEST_F(EditorTest, DuplicatesAreRefusedWithOneMessage) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    form->AdvColumnGrid1.user_edit_cell(1, col_name, u"Jan");
    form->ed_databasenaam.user_type(u"C:\\zorvex");
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Er zijn dubbele accounts ingevoerd, dit is niet toegestaan"});
    EXPECT_FALSE(files.file_exists(form->context.usersfile));
}

// Rows 1 and 2 stay empty, and the save writes only the two named users, so the gaps become no
// lines.
TEST_F(EditorTest, UsersWithEmptyRowsBetweenSaveAll) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"a");
    form->AdvColumnGrid1.user_edit_cell(3, col_name, u"b");
    form->ed_databasenaam.user_type(u"C:\\zorvex");
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(read_text_lines(files, system, form->context.usersfile).size(), 2u);
}

TEST_F(EditorTest, WithoutAdministratorRightsItsOwnMessage) {
    // Without administrator rights, start-up shows its single message and then terminates the
    // application.
    system.admin = false;
    start();
    EXPECT_EQ(dialogs.messages(), Messages{u"Dit programma moet met administrator rechten worden uitgevoerd. "
                                           u"Raadplaag uw systeembeheerder"});
    EXPECT_TRUE(application.terminated());
}

}  // namespace
}  // namespace movra
