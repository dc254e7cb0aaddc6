// Files and fields nobody should write but some disk will hold: huge, binary, odd line ends, characters the
// code page lacks, overlong names and paths. Each loads or is refused with a clear message; none crashes.
// Whether loading stays proportional to the size is measured in bench/core_bench.cpp, not here.
#include <array>
#include <cctype>
#include <random>

#include "core/crypt.h"
#include "editor/main_window.h"
#include "main_window_fixture.h"
#include "platform/text_file.h"

namespace movra {
namespace {

// Both files sit in the program folder. The tests seed and inspect them under these exact paths.
const std::u16string movra_folder(program_folder);
const std::u16string settings_path = movra_folder + u"Movra_koppelapplicatie.ini";
const std::u16string users_path = movra_folder + u"Movra_users.ini";
// The refusal a save gives when the database field does not point at a folder holding database
// files.
const std::u16string folder_refused =
    u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database";

// Keeps only the low byte of each code unit, so it gives back only text that is already ASCII,
// such as the hexadecimal scrambled fields built here.
std::string ascii(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// Every line gets the ending, the last one included; an empty list gives an empty string.
std::string join(const std::vector<std::string>& lines, std::string_view ending) {
    std::string out;
    for (const auto& line : lines)
        out += line + std::string(ending);
    return out;
}

class HostileInputTest : public MainWindowTest {
  protected:
    // Columns not set here keep their default, and the line is formatted with the fixture's
    // generator, just as a save would write it.
    std::string users_line(std::u16string name, std::u16string password, std::u16string key) {
        UserTable::Row row;
        row[col_name] = std::move(name);
        row[col_password] = std::move(password);
        row[col_user_key] = std::move(key);
        return ascii(users_file_line(row, random));
    }
    // Back from the report window: the start-up sequence loads both files again.
    void reload() {
        report->show();
        application.activate(*form, &*report);
    }
    void save() {
        // Typing a character into the place field before Button2 gives each save a user edit to
        // store.
        form->ed_plaats.user_type(form->ed_plaats.text() + u".");
        form->Button2.user_click();
    }
    static std::u16string key_for(std::size_t row) {
        // The row number fills the first GUID part and all else is zero, so each row up to 2^32
        // gets its own key, 38 characters long with braces.
        const std::uint8_t tail[8] = {};
        return format_guid(static_cast<std::uint32_t>(row), 0, 0, tail);
    }
};

// Rows as (name, password, key), for comparing whole tables at once.
std::vector<std::array<std::u16string, 3>> user_rows(const UserTable& table) {
    std::vector<std::array<std::u16string, 3>> rows;
    for (std::size_t row = 0; row < table.row_count(); ++row)
        rows.push_back(
            {table.cell(row, col_name), table.cell(row, col_password), table.cell(row, col_user_key)});
    return rows;
}

TEST_F(HostileInputTest, HundredThousandUsersLoadAndAreSavedBackWhole) {
    constexpr std::size_t users = 100'000;
    // Only names and keys differ; one scrambled password, filler and status serve every line.
    const UsersFileKeys keys;
    // Each field is five filler characters plus the value, scrambled with its column's key. The
    // loader drops those five, which is why the table shows the plain name.
    const auto field = [](std::u16string value, std::uint16_t key) {
        return ascii(encrypt_text(u"ABCDE" + value, key));
    };
    const std::string password = field(u"wachtwoord", keys.password);
    const std::string filler_and_status = field(u"FGHIJ", keys.filler) + ";" + field(u"0", keys.status);
    std::string bytes;
    for (std::size_t row = 0; row < users; ++row) {
        const std::string number = std::to_string(row);
        // A line is name;password;key;filler;status ended by CR LF, the layout users_file_line
        // writes.
        bytes += field(u"gebruiker" + std::u16string(number.begin(), number.end()), keys.name) + ";" +
                 password + ";" + field(key_for(row), keys.user_key) + ";" + filler_and_status + "\r\n";
    }
    files.add_file(users_path, bytes);
    files.add_file(settings_path,
                   "De Linde\r\n\r\n\r\nUtrecht\r\n\r\n\r\nC:\\zorvex\r\ndefault user\r\n5000\r\n");
    start();
    EXPECT_TRUE(dialogs.shown.empty());
    const UserTable& shown = form->users;
    ASSERT_EQ(shown.row_count(), users);
    // Index 99,999 is the last row, so a name there shows that no line was dropped or merged.
    EXPECT_EQ(shown.cell(users - 1, col_name), u"gebruiker99999");
    EXPECT_EQ(shown.cell(users - 1, col_password), u"wachtwoord");
    EXPECT_EQ(shown.cell(users - 1, col_user_key), key_for(users - 1));

    save();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    UserTable reread;
    // The file is read back independently of the form, so the comparison checks the bytes on disk
    // and not the form's own state.
    ASSERT_TRUE(read_users_file(platform, users_path, reread));
    ASSERT_EQ(reread.row_count(), users);
    EXPECT_TRUE(user_rows(reread) == user_rows(shown)) << "every row saved back as loaded";
}

// The editor says nothing per duplicate pair, so it owes the user no pass over every pair either.
TEST_F(HostileInputTest, EditorRefusesAHundredThousandIdenticalNamesWithOneMessage) {
    // Each line holds only a scrambled name, with no separators, so the other columns of every row
    // are empty.
    const std::string line = ascii(encrypt_text(u"ABCDEJan", UsersFileKeys{}.name)) + "\r\n";
    std::string bytes;
    for (std::size_t row = 0; row < 100'000; ++row)
        bytes += line;
    files.add_file(users_path, bytes);
    files.add_file(settings_path, "De Linde\r\n\r\n\r\n\r\n\r\n\r\nC:\\zorvex\r\n");
    // The editor is built directly rather than through the fixture, and application.run() performs
    // its load.
    editor::TForm1 editor(platform, dialogs);
    application.run();
    ASSERT_EQ(editor.AdvColumnGrid1.cell(99'999, col_name), u"Jan");
    // The snapshot lets the test show that the refusal leaves every file untouched.
    const auto before = files.snapshot();
    editor.ed_plaats.user_type(u"Utrecht");
    editor.Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Er zijn dubbele accounts ingevoerd, dit is niet toegestaan"});
    EXPECT_EQ(files.snapshot(), before);
}

TEST_F(HostileInputTest, UsersFileOfOneMegabyteLineLoadsAsOneRow) {
    constexpr std::size_t megabyte = 1 << 20;
    // 524,283 'a's plus the five filler characters make half a megabyte before scrambling. Only
    // the first 50 come back, as the last expectation in each case shows.
    const std::u16string long_name = encrypt_text(u"ABCDE" + std::u16string(megabyte / 2 - 5, u'a'), 612);
    const struct {
        const char* what;
        std::string line;
        std::u16string name;
    } cases[] = {
        {"one scrambled name of half a million characters", ascii(long_name), std::u16string(50, u'a')},
        {"nothing but separators", std::string(megabyte, ';'), u""},
        {"no hexadecimal at all", std::string(megabyte, 'Z'), u""},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.add_file(users_path, c.line);
        reload();
        EXPECT_TRUE(dialogs.shown.empty());
        // Row 0 carries the load mark and row 1 does not, so each megabyte line, whatever it
        // holds, yields exactly one row.
        EXPECT_EQ(cell(0, col_mark), u"x");
        EXPECT_EQ(cell(0, col_name), c.name);
        EXPECT_EQ(cell(0, col_password), u"");
        EXPECT_EQ(cell(1, col_mark), u"");
        // The table keeps its fixed row count however few rows the file fills.
        EXPECT_EQ(form->users.row_count(), UserTable::shown_rows);
    }
}

TEST_F(HostileInputTest, BinaryGarbageLoadsAndTheSaveRefusesItsDatabaseFolder) {
    // A fixed seed gives the same 64 KiB of garbage on each run.
    std::mt19937 bytes_from(7);
    const auto garbage = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& b : bytes)
            b = static_cast<char>(bytes_from() & 0xFF);
        return bytes;
    };
    files.add_file(settings_path, garbage(64 * 1024));
    files.add_file(users_path, garbage(64 * 1024));
    start();
    EXPECT_TRUE(dialogs.shown.empty()) << "garbage is text too; nothing to report";

    // The expected values come from the same line splitting the loader uses, so they hold whatever
    // bytes the generator produced.
    const auto settings_lines = read_text_lines(files, system, settings_path);
    const auto users_lines = read_text_lines(files, system, users_path);
    // At least eight lines are needed for indices 0, 6 and 7 to exist.
    ASSERT_GE(settings_lines.size(), 8u);
    EXPECT_EQ(form->ed_praktijknaam.text(), settings_lines[0]);
    EXPECT_EQ(form->ed_databasenaam.text(), settings_lines[6]);
    EXPECT_EQ(form->context.defaultuser, settings_lines[7]);
    for (std::size_t row = 0; row < users_lines.size(); ++row) {
        // Every garbage line still becomes a marked row; none of them decodes to a name.
        ASSERT_EQ(cell(row, col_mark), u"x") << row;
        ASSERT_EQ(cell(row, col_name), u"") << row;
    }

    const auto before = files.snapshot();
    save();
    // The database field holds garbage, so the save stops at the folder check and writes nothing.
    EXPECT_EQ(dialogs.messages(), Messages{folder_refused});
    EXPECT_EQ(files.snapshot(), before);

    // With a real database folder the garbage practice fields go back byte for byte; rows without a name
    // are not users and are not written.
    dialogs.clear();
    form->ed_databasenaam.set_text(u"C:\\zorvex");
    save();
    const PracticeRecord record = form->practice_record();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    const auto written = read_text_lines(files, system, settings_path);
    // A successful save writes nine lines, whatever the loaded file held.
    ASSERT_EQ(written.size(), 9u);
    for (std::size_t field = 0; field < record.size(); ++field)
        EXPECT_EQ(written[field], record[field]) << field;
    // Only rows with a name are written, and none has one, so the users file ends up empty.
    EXPECT_EQ(files.contents(users_path), "");
}

TEST_F(HostileInputTest, EveryLineEndSplitsBothFilesAlike) {
    // Nine lines in the order the loader reads them; the last ("5000") is dropped in the mixed
    // case.
    const std::vector<std::string> settings = {"De Linde", "Dorpsstraat 1", "1234 AB", "Utrecht", "a@b.nl",
                                               "030",      "C:\\zorvex",    "iemand",  "5000"};
    const std::vector<std::string> users = {users_line(u"Jan", u"geheim", key_for(1)),
                                            users_line(u"Piet", u"", key_for(2))};
    const struct {
        const char* what;
        std::string settings_bytes, users_bytes;
    } cases[] = {
        {"CR LF", join(settings, "\r\n"), join(users, "\r\n")},
        {"LF only", join(settings, "\n"), join(users, "\n")},
        {"CR only", join(settings, "\r"), join(users, "\r")},
        {"mixed, the last line without an end",
         "De Linde\rDorpsstraat 1\n1234 AB\r\nUtrecht\ra@b.nl\n030\r\nC:\\zorvex\riemand",
         users[0] + "\n" + users[1]},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.add_file(settings_path, c.settings_bytes);
        files.add_file(users_path, c.users_bytes);
        // Blanking these fields first means the checks can pass only if the reload filled them
        // again.
        form->ed_praktijknaam.set_text(u"");
        form->users.set_cell(1, col_name, u"");
        reload();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(form->practice_record(), (PracticeRecord{u"De Linde", u"Dorpsstraat 1", u"1234 AB",
                                                           u"Utrecht", u"a@b.nl", u"030", u"C:\\zorvex"}));
        EXPECT_EQ(form->context.defaultuser, u"iemand");
        EXPECT_EQ(cell(0, col_name), u"Jan");
        EXPECT_EQ(cell(0, col_password), u"geheim");
        EXPECT_EQ(cell(1, col_name), u"Piet");
        EXPECT_EQ(cell(1, col_user_key), key_for(2));
        // Row 2 stays unmarked, so the trailing line end makes no empty third user.
        EXPECT_EQ(cell(2, col_mark), u"") << "no phantom row from a line end";
    }
}

// A line ended by LF then CR is two line ends, so one empty line more: the fields below it shift.
TEST_F(HostileInputTest, LfCrIsTwoLineEnds) {
    // Traced: "De Linde", "", "Dorpsstraat 1", "". So the address is empty and the postcode gets
    // the second text.
    files.add_file(settings_path, "De Linde\n\rDorpsstraat 1\n\r");
    start();
    EXPECT_EQ(form->ed_praktijknaam.text(), u"De Linde");
    EXPECT_EQ(form->ed_adres.text(), u"");
    EXPECT_EQ(form->ed_postcode.text(), u"Dorpsstraat 1");
}

// The settings file is in the code page, so a practice field with a character it lacks is refused rather
// than written as '?'; the users file is UTF-8 underneath and keeps every user name as typed.
TEST_F(HostileInputTest, CharactersOutsideTheCodePage) {
    const struct {
        const char* what;
        std::u16string typed;
        std::u16string refused;  // the characters the refusal names; empty when the save goes through
        std::u16string user_back;
    } cases[] = {
        {"Polish letters", u"\u0141\u00f3d\u017a", u"\u0141 \u017a", u"\u0141\u00f3d\u017a"},
        {"Japanese", u"\u6771\u4eac", u"\u6771 \u4eac", u"\u6771\u4eac"},
        {"outside the basic plane", u"x\U0001F600", u"\U0001F600", u"x\U0001F600"},
        {"unpaired surrogate", u"a\xD800z", std::u16string(1, u'\xD800'), u"a\uFFFDz"},
        {"Windows-1252 beyond Latin-1", u"\u20ac\u0160\u2122", u"", u"\u20ac\u0160\u2122"},
    };
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        form->ed_plaats.user_type(c.typed);
        // Prefixing n and p keeps name and password distinct and never empty.
        form->AdvColumnGrid1.user_edit_cell(0, col_name, u"n" + c.typed);
        form->AdvColumnGrid1.user_edit_cell(0, col_password, u"p" + c.typed);
        const auto before = files.snapshot();
        form->Button2.user_click();
        // After a refusal the place is retyped as plain text and saved again, so the users file is
        // still written in every case.
        if (!c.refused.empty()) {
            EXPECT_EQ(dialogs.messages(),
                      Messages{u"Plaats bevat tekens die niet kunnen worden opgeslagen: " + c.refused});
            EXPECT_EQ(files.snapshot(), before) << "nothing written";
            dialogs.clear();
            form->ed_plaats.user_type(u"Utrecht");
            form->Button2.user_click();
        }
        EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
        // Whatever was typed, the users file holds only hexadecimal digits, separators and line
        // ends.
        for (char byte : files.contents(users_path))
            ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(byte)) || byte == ';' || byte == '\r' ||
                        byte == '\n');
        reload();
        EXPECT_EQ(form->ed_plaats.text(), c.refused.empty() ? c.typed : u"Utrecht");
        EXPECT_EQ(cell(0, col_name), u"n" + c.user_back);
        EXPECT_EQ(cell(0, col_password), u"p" + c.user_back);
    }
}

TEST_F(HostileInputTest, TenThousandCharacterNames) {
    const std::u16string practice(10'000, u'p');
    const std::u16string first = std::u16string(9'999, u'a') + u"1",
                         second = std::u16string(9'999, u'a') + u"2";
    start();
    form->ed_praktijknaam.user_type(practice);
    // The two names differ only in their last character, so this first save finds no duplicates.
    type_users({first, second});
    form->AdvColumnGrid1.user_edit_cell(0, col_password, std::u16string(10'000, u'w'));
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"})
        << "the names differ in their last character";

    reload();
    EXPECT_EQ(form->ed_praktijknaam.text(), practice) << "the settings file keeps its lines whole";
    // The users file keeps 50 characters of each name, and the settings file keeps whole lines.
    EXPECT_EQ(cell(0, col_name), std::u16string(50, u'a')) << "the users file gives back 50 characters";
    EXPECT_EQ(cell(0, col_password), std::u16string(50, u'w'));
    EXPECT_EQ(cell(1, col_name), std::u16string(50, u'a'));
    EXPECT_EQ(cell(0, col_user_key).size(), 38u);

    // Cut to the same 50 characters, the two users are now one name twice, and the next save says so.
    dialogs.clear();
    // The form now holds two identical 50-character names. The save names each duplicate row, then
    // refuses with the application's message, which differs from the editor's.
    save();
    EXPECT_EQ(dialogs.messages(),
              (Messages{u"dubbel :0", u"dubbel :1",
                        u"Er zijn dubbele accounts ingevoerd, dit is niet mogelijk in de koppelapplicatie"}));
}

TEST_F(HostileInputTest, DatabaseFolderOf300Characters) {
    std::u16string folder = u"C:\\zorvex";
    // Traced: 9 characters, then five rounds of a backslash plus 49 'd' reach 259, and a last
    // round adds a backslash plus 40 'd' to end at exactly 300.
    while (folder.size() < 300)
        folder += u"\\" + std::u16string(std::min<std::size_t>(49, 299 - folder.size()), u'd');
    ASSERT_EQ(folder.size(), 300u);
    start();
    form->ed_praktijknaam.user_type(u"De Linde");

    form->ed_databasenaam.set_text(folder);
    form->Button2.user_click();
    // The folder check looks for database files and does not stop at the path length.
    EXPECT_EQ(dialogs.messages(), Messages{folder_refused}) << "no database files there";
    EXPECT_FALSE(saved());

    add_host_database(folder);
    dialogs.clear();
    save();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(read_text_lines(files, system, settings_path)[6], folder);
    reload();
    EXPECT_EQ(form->ed_databasenaam.text(), folder);
}

}  // namespace
}  // namespace movra
