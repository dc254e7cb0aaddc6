// The practice's rules on the user table and the save, without a window: what each program's window shows is
// what these rules say.
#include "core/practice_model.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/fake/fake_platform.h"
#include "platform/text_file.h"

namespace movra {
namespace {

using Messages = std::vector<std::u16string>;
using Names = std::vector<std::u16string>;

// Widens the decimal digits of a number to UTF-16. Digits are ASCII, so copying them char by char
// is exact: 12 gives u"12".
std::u16string to_u16(std::size_t number) {
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}

// `names` from row 0 on, marked, each with a key of its own and a password.
UserTable marked_users(const Names& names) {
    // The password and the key are built from the name, so the removal cases can check that both
    // moved with it. For example, the row named "u2" carries "pw u2" and "key u2".
    UserTable table;
    for (std::size_t row = 0; row < names.size(); ++row) {
        table.set_cell(row, col_mark, u"x");
        table.set_cell(row, col_name, names[row]);
        table.set_cell(row, col_password, u"pw " + names[row]);
        table.set_cell(row, col_user_key, u"key " + names[row]);
    }
    return table;
}

// Gives prefix followed by 0 up to count - 1, so numbered(u"u", 4) is u0, u1, u2, u3. The
// full-table removal cases expect u199 one row above the last, which holds only when shown_rows is
// 200.
Names numbered(const std::u16string& prefix, std::size_t count) {
    Names names;
    for (std::size_t row = 0; row < count; ++row)
        names.push_back(prefix + to_u16(row));
    return names;
}

// ---------------------------------------------------------------------------------------------------------
// The cells-changed rule, after an edit of one cell.

enum class Key { empty, kept, fresh };

// One edit of one cell and the state the rule must leave. enables_save is the expected return of
// user_cells_changed, and key is judged against the edited row's key before the edit.
struct CellsChangedCase {
    const char* what;
    std::u16string practice_name;
    std::size_t row, column;
    std::u16string typed;
    bool enables_save;
    Key key;                   // of the edited row
    std::u16string mark;       // of the edited row
    std::u16string row5_mark;  // row 5 holds a name without a mark before the edit
};

// Marks stop at row 100, so an edit at row 150 still gets a fresh key but no mark. An empty
// practice name makes the rule do nothing further: it returns false, gives no key and leaves even
// row 5 unmarked.
const CellsChangedCase cells_changed_cases[] = {
    {"a name edit gives a new key and marks", u"De Linde", 0, col_name, u"Jannes", true, Key::fresh, u"x",
     u"x"},
    {"a name typed into an empty row", u"De Linde", 1, col_name, u"Piet", true, Key::fresh, u"x", u"x"},
    {"a password edit keeps the key", u"De Linde", 0, col_password, u"geheim", true, Key::kept, u"x", u"x"},
    {"an emptied name loses its key, never its mark", u"De Linde", 0, col_name, u"", true, Key::empty, u"x",
     u"x"},
    {"without a practice name nothing more happens", u"", 1, col_name, u"Piet", false, Key::empty, u"", u""},
    {"row 100 is the last that gets a mark", u"De Linde", 100, col_name, u"a", true, Key::fresh, u"x", u"x"},
    {"rows beyond 100 get a key but no mark", u"De Linde", 150, col_name, u"Far", true, Key::fresh, u"",
     u"x"},
};

class CellsChanged : public ::testing::TestWithParam<CellsChangedCase> {};

// Every case runs on the same table: row 0 holds Jan with the key "key Jan", and row 5 holds a
// name without a mark.
TEST_P(CellsChanged, GivesKeysAndMarksOnlyWithAPracticeName) {
    const CellsChangedCase& c = GetParam();
    FakeSystem system;
    UserTable table = marked_users({u"Jan"});
    // Row 5 shows that the rule marks every named row up to row 100, not only the edited one.
    table.set_cell(5, col_name, u"Loaded without mark");
    // Read before the edit, so Key::kept compares against "key Jan" on row 0 and against an empty
    // cell on an empty row.
    const std::u16string before = table.cell(c.row, col_user_key);
    table.set_cell(c.row, c.column, c.typed);  // the grid stores the edit, then the rule runs

    EXPECT_EQ(user_cells_changed(table, c.practice_name, c.row, c.column, system), c.enables_save);
    const std::u16string& key = table.cell(c.row, col_user_key);
    switch (c.key) {
        case Key::empty:
            EXPECT_EQ(key, u"");
            break;
        case Key::kept:
            EXPECT_EQ(key, before);
            break;
        case Key::fresh:
            EXPECT_NE(key, before);
            // A fresh key is checked only by its length of 38 and by being different from the old
            // one, not by its content.
            EXPECT_EQ(key.size(), 38u);
            break;
    }
    EXPECT_EQ(table.cell(c.row, col_mark), c.mark);
    // Row 5 stays unmarked only in the case without a practice name; every other case expects "x".
    EXPECT_EQ(table.cell(5, col_mark), c.row5_mark) << "every named row up to row 100 is marked";
}

// Cases are named by index, because the descriptions contain spaces and googletest parameter names
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PracticeModel, CellsChanged, ::testing::ValuesIn(cells_changed_cases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Two calls on the same fake system must still give two different keys, so a key does not depend
// on the row alone.
TEST(NewUserKey, EachNamedRowGetsItsOwnKey) {
    FakeSystem system;
    UserTable table = marked_users({u"a", u"b"});
    new_user_key(table, 0, system);
    new_user_key(table, 1, system);
    EXPECT_NE(table.cell(0, col_user_key), table.cell(1, col_user_key));
    // Row 2 has no name, so new_user_key leaves its key empty instead of creating one.
    new_user_key(table, 2, system);
    EXPECT_EQ(table.cell(2, col_user_key), u"") << "a row without a name gets no key";
}

// ---------------------------------------------------------------------------------------------------------
// A click on a cell, with each program's removal walk.

struct RemovalCase {
    const char* what;
    // Picks the program's behaviour: clear_stopping_row for the installer and clear_repeated_end
    // for the editor.
    RemovalWalk walk;
    Names users;                           // marked, from row 0 on
    std::optional<std::size_t> loose_row;  // a named row without a mark ("loose")
    std::size_t row, column;               // the click
    // Expected return of click_user_cell. The installer returns true on any click in the mark
    // column; the editor returns false.
    bool enables_save;
    // Only these rows are checked after the click; the other rows may hold anything.
    std::vector<std::pair<std::size_t, std::u16string>> names;  // (row, name) after the click
    std::vector<std::size_t> emptied;                           // rows with every cell empty after the click
};

// Trace of the first case: users u0 to u3 and a click on row 1's mark move u2 and u3 up to rows 1
// and 2 and empty row 3. With a loose row at 3 and a click on row 0, both walks copy "loose" up to
// row 2. The installer then empties row 3, while the editor leaves "loose" standing twice. The
// 250-row case shows that rows past shown_rows move up as well, and that row 249 is emptied.
const RemovalCase removal_cases[] = {
    {"installer: the rows below move up, the stopping row is emptied",
     RemovalWalk::clear_stopping_row,
     numbered(u"u", 4),
     std::nullopt,
     1,
     col_mark,
     true,
     {{0, u"u0"}, {1, u"u2"}, {2, u"u3"}},
     {3}},
    {"installer: a click outside the mark column does nothing",
     RemovalWalk::clear_stopping_row,
     numbered(u"u", 2),
     std::nullopt,
     0,
     col_name,
     false,
     {{0, u"u0"}, {1, u"u1"}},
     {}},
    {"installer: a click on an empty row's mark still enables saving",
     RemovalWalk::clear_stopping_row,
     numbered(u"u", 1),
     std::nullopt,
     10,
     col_mark,
     true,
     {{0, u"u0"}},
     {10}},
    {"installer: the unmarked row where the walk stops is emptied after its copy",
     RemovalWalk::clear_stopping_row,
     numbered(u"u", 3),
     3,
     0,
     col_mark,
     true,
     {{0, u"u1"}, {1, u"u2"}, {2, u"loose"}},
     {3}},
    {"installer: a full table loses its last row",
     RemovalWalk::clear_stopping_row,
     numbered(u"u", UserTable::shown_rows),
     std::nullopt,
     0,
     col_mark,
     true,
     {{0, u"u1"}, {UserTable::shown_rows - 2, u"u199"}},
     {UserTable::shown_rows - 1}},
    {"editor: the rows below move up, the empty row below comes up, saving keeps its state",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", 4),
     std::nullopt,
     1,
     col_mark,
     false,
     {{0, u"u0"}, {1, u"u2"}, {2, u"u3"}},
     {3}},
    {"editor: a row without a mark is left alone",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", 2),
     10,
     10,
     col_mark,
     false,
     {{0, u"u0"}, {1, u"u1"}, {10, u"loose"}},
     {}},
    {"editor: the unmarked row where the walk stops stays",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", 3),
     3,
     0,
     col_mark,
     false,
     {{0, u"u1"}, {1, u"u2"}, {2, u"loose"}, {3, u"loose"}},
     {}},
    {"editor: a full table loses its last row, which stood twice",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", UserTable::shown_rows),
     std::nullopt,
     0,
     col_mark,
     false,
     {{0, u"u1"}, {UserTable::shown_rows - 2, u"u199"}},
     {UserTable::shown_rows - 1}},
    {"editor: a click on the last row empties it",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", UserTable::shown_rows),
     std::nullopt,
     UserTable::shown_rows - 1,
     col_mark,
     false,
     {{UserTable::shown_rows - 2, u"u198"}},
     {UserTable::shown_rows - 1}},
    {"editor: rows past the shown ones move up to the table's end",
     RemovalWalk::clear_repeated_end,
     numbered(u"u", 250),
     std::nullopt,
     0,
     col_mark,
     false,
     {{0, u"u1"}, {248, u"u249"}},
     {249}},
};

class Removal : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, MovesTheMarkedRowsUpAsTheProgramsWalkSays) {
    const RemovalCase& c = GetParam();
    // The loose row gets only a name: it has no mark, password or key.
    UserTable table = marked_users(c.users);
    if (c.loose_row)
        table.set_cell(*c.loose_row, col_name, u"loose");
    // Taken before the click, to prove that moving rows up writes no row past the table's end.
    const std::size_t rows = table.row_count();

    EXPECT_EQ(click_user_cell(table, c.row, c.column, c.walk), c.enables_save);
    EXPECT_EQ(table.row_count(), rows) << "nothing written past the table";
    for (const auto& [row, name] : c.names) {
        EXPECT_EQ(table.cell(row, col_name), name) << "row " << row;
        // A loose row has no password or key, so only its name is compared.
        if (name != u"loose") {
            EXPECT_EQ(table.cell(row, col_password), u"pw " + name) << "the password moves with its user";
            EXPECT_EQ(table.cell(row, col_user_key), u"key " + name) << "the key moves with its user";
        }
    }
    // An emptied row must be blank in every column, the mark included, not just in the name.
    for (std::size_t row : c.emptied)
        for (std::size_t column = 0; column < UserTable::columns; ++column)
            EXPECT_EQ(table.cell(row, column), u"") << "row " << row << " column " << column;
}

INSTANTIATE_TEST_SUITE_P(PracticeModel, Removal, ::testing::ValuesIn(removal_cases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Only row 1's mark removes a user. The name column does nothing, row 5 is named but unmarked, and
// row 10 is empty.
TEST(DeleteKey, RemovesOnlyOnTheMarkOfAMarkedRow) {
    UserTable table = marked_users({u"a", u"b"});
    table.set_cell(5, col_name, u"unmarked");
    // Each entry gives a clicked cell and whether delete_removes_user should report a removal.
    const struct {
        std::size_t row, column;
        bool removes;
    } cases[] = {{1, col_mark, true}, {1, col_name, false}, {5, col_mark, false}, {10, col_mark, false}};
    for (const auto& c : cases)
        EXPECT_EQ(delete_removes_user(table, c.row, c.column), c.removes) << c.row << ", " << c.column;
}

// ---------------------------------------------------------------------------------------------------------
// The duplicate check and the save's checks.

struct DuplicateCase {
    // The name to put at each row; every other row stays empty.
    const char* what;
    std::vector<std::pair<std::size_t, std::u16string>> users;
    // Each DuplicateRow pairs a row with the number of other rows holding the same name. Three a's
    // give 2 for each row; a pair gives 1 for each.
    std::vector<DuplicateRow> duplicates;
};

// Names compare exactly, so "jan", "Jan" and "Jan " are three different names. Empty rows are
// skipped. Rows past 100 and past the shown rows are compared too.
const DuplicateCase duplicate_cases[] = {
    {"Jan twice", {{0, u"Jan"}, {1, u"Piet"}, {2, u"Jan"}}, {{0, 1}, {2, 1}}},
    {"letter case and spaces count", {{0, u"jan"}, {1, u"Jan"}, {2, u"Jan "}}, {}},
    {"empty rows between users are no duplicates", {{0, u"a"}, {3, u"b"}}, {}},
    {"duplicate across a gap", {{0, u"a"}, {2, u"a"}}, {{0, 1}, {2, 1}}},
    {"rows past 100 are compared", {{0, u"a"}, {150, u"a"}}, {{0, 1}, {150, 1}}},
    {"rows past the shown ones are compared", {{0, u"a"}, {250, u"a"}}, {{0, 1}, {250, 1}}},
    {"three alike", {{0, u"a"}, {1, u"a"}, {2, u"a"}}, {{0, 2}, {1, 2}, {2, 2}}},
};

class UniqueAccounts : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(UniqueAccounts, NamesEveryRowOfARepeatedName) {
    UserTable table;
    for (const auto& [row, name] : GetParam().users)
        table.set_cell(row, col_name, name);
    // The result lists rows in ascending order, and only rows whose name repeats.
    EXPECT_EQ(check_unique_accounts(table), GetParam().duplicates);
}

INSTANTIATE_TEST_SUITE_P(PracticeModel, UniqueAccounts, ::testing::ValuesIn(duplicate_cases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Counts names ending in .dat in any letter case. The folder sub.DAT is not counted, a trailing
// backslash makes no difference, and a missing folder counts 0. C:\four holds four files; C:\five
// holds those four plus e.Dat, which makes five.
TEST(DatabaseFiles, CountsTheDatFilesDirectlyInTheFolder) {
    FakePlatform machine;
    for (auto name : {u"a.DAT", u"b.dat", u"c.DAT", u"d.DAT"}) {
        machine.files.add_file(std::u16string(u"C:\\four\\") + name);
        machine.files.add_file(std::u16string(u"C:\\five\\") + name);
    }
    machine.files.add_folder(u"C:\\four\\sub.DAT");
    machine.files.add_file(u"C:\\five\\e.Dat");
    const std::pair<std::u16string, std::size_t> cases[] = {
        {u"C:\\four", 4}, {u"C:\\five\\", 5}, {u"C:\\five", 5}, {u"C:\\missing", 0}};
    for (const auto& [folder, count] : cases)
        EXPECT_EQ(count_database_files(machine.files, folder), count)
            << std::string(folder.begin(), folder.end());
}

// Records what the save tells the user, and when the table is shown as saved relative to those
// messages.
class RecordingNotices : public PracticeNotices {
  public:
    Messages messages;
    std::optional<std::size_t> saved_before;  // how many messages came before the table was shown saved

    void tell(const std::u16string& message) override { messages.push_back(message); }
    // Stores how many messages came first, so 0 means the table was shown saved before any
    // message.
    void users_saved() override { saved_before = messages.size(); }
};

// The refusal for a database folder that fails the check; two cases expect it.
const std::u16string database_refused =
    u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database";

// messages is the full expected sequence of notices. The last one tells the test whether the save
// went through.
struct SaveCase {
    const char* what;
    ProgramKind kind;
    Names users;
    std::u16string database;
    std::u16string city;
    Messages messages;
};

// The checks run in a fixed order: duplicates first, then the database folder, then the
// characters. A later check is never reached once an earlier one refuses. The installer reports
// every ordered pair of a duplicate, so three a's list each row twice before the refusal. The
// editor gives a single refusal instead.
const SaveCase save_cases[] = {
    {"installer: saved",
     ProgramKind::installer,
     {u"Jan", u"Piet"},
     u"C:\\zorvex",
     u"Utrecht",
     {u"Gegevens opgeslagen"}},
    {"installer: every ordered pair of a duplicate, then the refusal",
     ProgramKind::installer,
     {u"a", u"a", u"a"},
     u"C:\\zorvex",
     u"Utrecht",
     {u"dubbel :0", u"dubbel :0", u"dubbel :1", u"dubbel :1", u"dubbel :2", u"dubbel :2",
      u"Er zijn dubbele accounts ingevoerd, dit is niet mogelijk in de koppelapplicatie"}},
    {"editor: one refusal for duplicates",
     ProgramKind::editor,
     {u"Jan", u"Jan"},
     u"C:\\zorvex",
     u"Utrecht",
     {u"Er zijn dubbele accounts ingevoerd, dit is niet toegestaan"}},
    {"duplicates are checked before the database folder",
     ProgramKind::editor,
     {u"Jan", u"Jan"},
     u"C:\\missing",
     u"Utrecht",
     {u"Er zijn dubbele accounts ingevoerd, dit is niet toegestaan"}},
    {"a folder without five database files",
     ProgramKind::installer,
     {u"Jan"},
     u"C:\\missing",
     u"Utrecht",
     {database_refused}},
    {"the database folder is checked before the characters",
     ProgramKind::installer,
     {u"Jan"},
     u"C:\\missing",
     u"\u738b",
     {database_refused}},
    {"characters the file cannot store",
     ProgramKind::editor,
     {u"Jan"},
     u"C:\\zorvex",
     u"\u0395\u03bb",
     {u"Plaats bevat tekens die niet kunnen worden opgeslagen: \u0395 \u03bb"}},
};

// Derives from FakePlatform to reach its files, system and platform directly. The constructor
// prepares the program files, the Program Files (x86) folder and the host database, so C:\zorvex
// passes the database check.
class Save : public ::testing::TestWithParam<SaveCase>, protected FakePlatform {
  protected:
    Save() {
        register_program_files();
        files.add_folder(u"C:\\Program Files (x86)");
        add_host_database();
    }
};

TEST_P(Save, ChecksInOrderThenWritesBothFiles) {
    const SaveCase& c = GetParam();
    InstallContext context;
    // Fills the context's paths, among them inifile and usersfile, for the case's program kind.
    set_install_context(context, platform, c.kind);
    UserTable table;
    for (std::size_t row = 0; row < c.users.size(); ++row)
        table.set_cell(row, col_name, c.users[row]);
    // The city goes in the fourth field and the database path in the last; the other fields stay
    // empty.
    const PracticeRecord record{u"De Linde", u"", u"", c.city, u"", u"", c.database};
    RecordingNotices notices;

    save_practice_data(platform, context, record, table, practice_rules(c.kind), notices);
    EXPECT_EQ(notices.messages, c.messages);
    // A refusal writes neither file; a save writes both.
    const bool saved = c.messages.back() == u"Gegevens opgeslagen";
    EXPECT_EQ(files.file_exists(context.inifile), saved);
    EXPECT_EQ(files.file_exists(context.usersfile), saved);
    if (!saved) {
        EXPECT_FALSE(notices.saved_before);
        return;
    }
    // The table, with its new keys, must be shown saved before the message that says it is saved.
    EXPECT_EQ(notices.saved_before, 0u) << "the new keys show before the message that says they are saved";
    // The users file holds one line per user row written.
    EXPECT_EQ(read_text_lines(files, system, context.usersfile).size(), c.users.size());
    for (std::size_t row = 0; row < c.users.size(); ++row) {
        EXPECT_EQ(table.cell(row, col_mark), u"x");
        EXPECT_EQ(table.cell(row, col_user_key).size(), 38u) << "a written row without a key gets one";
    }
}

INSTANTIATE_TEST_SUITE_P(PracticeModel, Save, ::testing::ValuesIn(save_cases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each field with characters the file cannot store gets one line, named by its label. Lines are
// joined by \r\n with no trailing break. Only the offending characters are listed, so "C:\王"
// reports just 王. A record with only storable text gives an empty string.
TEST(UnstorableFields, OneLinePerFieldNamedAsItsLabel) {
    FakeSystem system;
    PracticeRecord record{u"De Linde", u"", u"", u"\u0395", u"", u"\U0001F4DE", u"C:\\\u738b"};
    EXPECT_EQ(unstorable_fields_message(system, record),
              u"Plaats bevat tekens die niet kunnen worden opgeslagen: \u0395\r\n"
              u"Telefoon bevat tekens die niet kunnen worden opgeslagen: \U0001F4DE\r\n"
              u"Zorvex database bevat tekens die niet kunnen worden opgeslagen: \u738b");
    record = {u"De Linde", u"Dorpsstraat 1", u"1234 AB", u"Utrecht", u"a@b.nl", u"030", u"C:\\zorvex"};
    EXPECT_EQ(unstorable_fields_message(system, record), u"");
}

}  // namespace
}  // namespace movra
