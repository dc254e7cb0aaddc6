/*
 * Tests saving and loading the practice files: save_practice_files writes a settings file of plain
 * lines and a users file with one scrambled line per named user row, and load_practice_data reads
 * both back into a PracticeRecord and a UserTable. The fixture seeds the fake random source,
 * registers the program files, creates the Program Files folder and builds an installer context
 * whose inifile and usersfile paths the tests read. reload loads into a copy of the context and
 * into fresh objects, as a new run of the program would. Faults injected through the fake file
 * system show what a failed save or load leaves behind.
 */
#include "core/practice_files.h"

#include <gtest/gtest.h>

#include "core/crypt.h"
#include "core/file_bew.h"
#include "platform/errors.h"
#include "platform/fake/fake_platform.h"
#include "platform/text_file.h"

namespace movra {
namespace {

using Lines = std::vector<std::u16string>;

class PracticeFilesTest : public ::testing::Test, protected FakePlatform {
  protected:
    InstallContext context;
    // Seven fields, in the order the settings file writes its first seven lines.
    PracticeRecord record{u"Praktijk De Linde", u"Dorpsstraat 1", u"1234 AB",   u"Utrecht",
                          u"info@delinde.nl",   u"030-1234567",   u"C:\\zorvex"};
    UserTable table;

    void SetUp() override {
        // A fixed seed makes values drawn from the random source the same in every run.
        random.seed(1);
        register_program_files();
        files.add_folder(u"C:\\Program Files (x86)");
        set_install_context(context, platform, ProgramKind::installer);
    }

    // An empty password or key stands for an absent one.
    void add_user(std::size_t row, std::u16string name, std::u16string password = {},
                  std::u16string key = {}) {
        table.set_cell(row, col_name, std::move(name));
        table.set_cell(row, col_password, std::move(password));
        table.set_cell(row, col_user_key, std::move(key));
    }
    void save() { save_practice_files(platform, context, record, table); }
    Lines users_lines() { return read_text_lines(files, system, context.usersfile); }
    // What a fresh program would see after loading.
    std::pair<PracticeRecord, UserTable> reload() {
        // Loading into a copy keeps paths set during the load out of the fixture's context.
        InstallContext fresh = context;
        PracticeRecord loaded_record;
        UserTable loaded_table;
        load_practice_data(platform, fresh, loaded_record, loaded_table);
        return {loaded_record, loaded_table};
    }
};

// Unscrambled field values of one users-file line, prefix removed.
std::vector<std::u16string> plain_fields(std::u16string line) {
    // Each field is scrambled with its own key, taken in the order the line holds the fields:
    // name, password, user key, filler, status.
    const UsersFileKeys keys;
    std::vector<std::u16string> fields;
    for (std::uint16_t key : {keys.name, keys.password, keys.user_key, keys.filler, keys.status}) {
        // take_field removes the text up to the next ';' from line, so the loop uses the line up
        // field by field.
        const std::u16string plain = decrypt_text(take_field(line, u';'), key);
        EXPECT_GE(plain.size(), 5u);
        // The first five characters of each plain field are a prefix that is dropped: "ABCDEJan"
        // gives "Jan". The min keeps substr in range on a field shorter than five.
        fields.push_back(plain.substr(std::min<std::size_t>(5, plain.size())));
    }
    EXPECT_TRUE(line.empty()) << "five fields, nothing after the fifth";
    return fields;
}

TEST_F(PracticeFilesTest, WritesNinePlainLinesAndOneScrambledLinePerUser) {
    add_user(0, u"Jan", u"geheim", u"{11111111-2222-3333-4444-555555555555}");
    save();
    // Nine CRLF-ended lines: the seven record fields, the default user name and 5000.
    EXPECT_EQ(files.contents(context.inifile),
              "Praktijk De Linde\r\nDorpsstraat 1\r\n1234 AB\r\nUtrecht\r\ninfo@delinde.nl\r\n030-1234567\r\n"
              "C:\\zorvex\r\ndefault user\r\n5000\r\n");
    const Lines lines = users_lines();
    ASSERT_EQ(lines.size(), 1u);
    // The scrambled line holds only upper-case hexadecimal digits and semicolons.
    for (char16_t c : lines[0])
        ASSERT_TRUE(c == u';' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    const auto fields = plain_fields(lines[0]);
    EXPECT_EQ(fields[0], u"Jan");
    EXPECT_EQ(fields[1], u"geheim");
    EXPECT_EQ(fields[2], u"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(fields[3].size(), 5u) << "filler";
    EXPECT_EQ(fields[4], u"0") << "status";
    EXPECT_TRUE(files.contents(context.usersfile).ends_with("\r\n"));
}

TEST_F(PracticeFilesTest, RoundTripsEveryFieldAndMarksLoadedRows) {
    // A record field with characters beyond ASCII, and a password containing the ';' separator,
    // both survive the round trip.
    record[plaats] = u"'s-Hertogenbosch \u00e9\u20ac";
    add_user(0, u"Jan", u"w8;woord", u"{11111111-2222-3333-4444-555555555555}");
    // A user name with a surrogate pair also comes back unchanged.
    add_user(1, u"Pi\u00ebt \U0001F600", u"");
    save();
    auto [loaded, rows] = reload();
    EXPECT_EQ(loaded, record);
    for (std::size_t row : {0u, 1u}) {
        // Every row read from the file gets the mark "x"; row 2 lies beyond the file and stays
        // unmarked.
        EXPECT_EQ(rows.cell(row, col_mark), u"x");
        for (std::size_t column : {col_name, col_password, col_user_key})
            EXPECT_EQ(rows.cell(row, column), table.cell(row, column)) << row << "," << column;
        EXPECT_EQ(rows.cell(row, col_filler).size(), 5u);
    }
    EXPECT_EQ(rows.cell(2, col_mark), u"");
}

TEST_F(PracticeFilesTest, LoadSetsStartpadAndDefaultUser) {
    save();
    InstallContext fresh = context;
    PracticeRecord loaded;
    load_practice_data(platform, fresh, loaded, table);
    // Loading sets startpad to the program folder, with a trailing separator.
    EXPECT_EQ(fresh.startpad, u"C:\\Program Files (x86)\\movra\\");
    EXPECT_EQ(fresh.defaultuser, u"default user");
}

// A row without a user key gets a new one on save, written into the table as well, so the table
// and the file agree.
TEST_F(PracticeFilesTest, RowsWithoutKeyGetANewOneThatShowsInTheTable) {
    add_user(0, u"Jan", u"", u"{AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}");
    add_user(1, u"Piet");
    save();
    EXPECT_EQ(table.cell(0, col_user_key), u"{AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}");
    // The new key follows from the seeded random source.
    EXPECT_EQ(table.cell(1, col_user_key), u"{00000001-0000-0000-0000-000000000000}");
    EXPECT_EQ(plain_fields(users_lines()[1])[2], table.cell(1, col_user_key));
}

// Rows are written in index order and rows without a name are skipped: rows 0, 3 and 250 give
// three lines, while row 5, holding only a password, gives none. No limit of 200 rows applies on
// save.
TEST_F(PracticeFilesTest, EveryNamedRowIsWrittenGapsAndRowsBeyond200Included) {
    add_user(0, u"Jan");
    add_user(3, u"Piet");
    add_user(250, u"Klaas");
    table.set_cell(5, col_password, u"password without a name");
    save();
    const Lines lines = users_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(plain_fields(lines[0])[0], u"Jan");
    EXPECT_EQ(plain_fields(lines[1])[0], u"Piet");
    EXPECT_EQ(plain_fields(lines[2])[0], u"Klaas");
}

TEST_F(PracticeFilesTest, EmptyTableWritesAnEmptyUsersFile) {
    save();
    EXPECT_TRUE(files.file_exists(context.usersfile));
    EXPECT_EQ(files.contents(context.usersfile), "");
    // With no users the settings file still has all nine of its lines.
    EXPECT_EQ(read_text_lines(files, system, context.inifile).size(), 9u);
}

TEST_F(PracticeFilesTest, LongNamesComeBackCut) {
    // Loading cuts the name and password to 50 characters and the key to 100: 60 characters of
    // name come back as 50.
    const std::u16string name(60, u'n'), key(120, u'k');
    add_user(0, name, std::u16string(70, u'p'), key);
    save();
    auto [loaded, rows] = reload();
    EXPECT_EQ(rows.cell(0, col_name), name.substr(0, 50));
    EXPECT_EQ(rows.cell(0, col_password), std::u16string(50, u'p'));
    EXPECT_EQ(rows.cell(0, col_user_key), key.substr(0, 100));
}

TEST_F(PracticeFilesTest, SavingTwiceGivesTheSameSettingsAndANewlyScrambledUsersFile) {
    add_user(0, u"Jan", u"geheim");
    save();
    const std::string settings = files.contents(context.inifile), users = files.contents(context.usersfile);
    save();
    EXPECT_EQ(files.contents(context.inifile), settings);
    // The settings file is the same after the second save, while the users file is scrambled anew
    // and still loads back to the same values.
    EXPECT_NE(files.contents(context.usersfile), users);
    auto [loaded, rows] = reload();
    EXPECT_EQ(rows.cell(0, col_name), u"Jan");
    EXPECT_EQ(rows.cell(0, col_password), u"geheim");
    EXPECT_EQ(rows.cell(0, col_user_key), table.cell(0, col_user_key));
}

TEST_F(PracticeFilesTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The three question marks are one character outside the code page plus the two UTF-16 units
    // of a character beyond the BMP.
    record[praktijknaam] = u"Praktijk \u0100\U0001F600";
    save();
    EXPECT_EQ(reload().first[praktijknaam], u"Praktijk ???");
}

TEST_F(PracticeFilesTest, LoadingKeepsWhatTheFilesDoNotCover) {
    const std::u16string folder = u"C:\\Program Files (x86)\\movra\\";
    // Three settings lines, the last without CRLF; the record fields the file lacks come back
    // empty.
    files.add_file(folder + u"Movra_koppelapplicatie.ini", "Naam\r\nAdres\r\n1234");
    // The plain text is a five-character prefix and then the name, so this line holds only the
    // name field.
    const std::u16string jan = encrypt_text(u"ABCDEJan", 612);
    // One field only, an empty line, and a line that is no hexadecimal at all.
    files.add_file(folder + u"Movra_users.ini", std::string(jan.begin(), jan.end()) + "\r\n\r\nZZ;\r\n");
    InstallContext fresh = context;
    fresh.defaultuser = u"earlier";
    PracticeRecord loaded{u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
    UserTable rows;
    rows.set_cell(3, col_name, u"kept");
    // found reports which files existed: here both did, though one is short and the other partly
    // unreadable.
    const PracticeFilesFound found = load_practice_data(platform, fresh, loaded, rows);
    EXPECT_TRUE(found.settings);
    EXPECT_TRUE(found.users);
    EXPECT_EQ(loaded, (PracticeRecord{u"Naam", u"Adres", u"1234", u"", u"", u"", u""}));
    // defaultuser is overwritten with empty, not kept, when the settings file has no eighth line.
    EXPECT_EQ(fresh.defaultuser, u"");
    EXPECT_EQ(rows.cell(0, col_name), u"Jan");
    EXPECT_EQ(rows.cell(0, col_password), u"") << "missing fields read as empty";
    for (std::size_t row : {1u, 2u}) {
        EXPECT_EQ(rows.cell(row, col_mark), u"x") << "an empty or unreadable line still gives a marked row";
        EXPECT_EQ(rows.cell(row, col_name), u"");
    }
    // Rows past the last line of the file are left as they were.
    EXPECT_EQ(rows.cell(3, col_name), u"kept") << "rows beyond the file keep what they held";
}

TEST_F(PracticeFilesTest, MissingFilesAreSkipped) {
    InstallContext fresh = context;
    PracticeRecord loaded{u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
    const PracticeRecord before = loaded;
    UserTable rows;
    rows.set_cell(0, col_name, u"kept");
    const PracticeFilesFound found = load_practice_data(platform, fresh, loaded, rows);
    EXPECT_FALSE(found.settings);
    EXPECT_FALSE(found.users);
    // With neither file present, the record, the cells and the marks all stay as they were.
    EXPECT_EQ(loaded, before);
    EXPECT_EQ(rows.cell(0, col_name), u"kept");
    EXPECT_EQ(rows.cell(0, col_mark), u"");
}

TEST_F(PracticeFilesTest, MoreThan200LinesStayInStorageAndAreSavedBack) {
    for (std::size_t row = 0; row < 230; ++row)
        add_user(row, u"user" + std::u16string(row / 26 + 1, u'a' + row % 26));
    save();
    auto [loaded, rows] = reload();
    // Loading keeps all 230 lines as rows, and saving those rows writes all 230 back.
    ASSERT_EQ(rows.row_count(), 230u);
    EXPECT_EQ(rows.cell(229, col_name), table.cell(229, col_name));
    save_practice_files(platform, context, record, rows);
    EXPECT_EQ(users_lines().size(), 230u);
}

TEST_F(PracticeFilesTest, UnreadableFileRaisesIoError) {
    save();
    // Every file read fails with sharing_violation, which reaches the caller as an IoError with
    // that code.
    files.fault = [](FileOp op, std::u16string_view) {
        return op == FileOp::read_file ? status::sharing_violation : 0u;
    };
    try {
        reload();
        FAIL();
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), status::sharing_violation);
    }
}

// A window shows the practice as soon as it is read, so it stands when the users file then fails.
TEST_F(PracticeFilesTest, SettingsAreToldBeforeAnUnreadableUsersFileFails) {
    save();
    files.fault = [](FileOp op, std::u16string_view path) {
        return op == FileOp::read_file && path.ends_with(u"Movra_users.ini") ? status::sharing_violation : 0u;
    };
    InstallContext fresh = context;
    PracticeRecord loaded;
    UserTable rows;
    std::optional<PracticeRecord> told;
    // tell receives the record once the settings file is read, before the users file is opened.
    const auto tell = [&](const PracticeRecord& settings) { told = settings; };
    EXPECT_THROW(load_practice_data(platform, fresh, loaded, rows, tell), IoError);
    // told holds the saved record even though the load then throws.
    EXPECT_EQ(told, record);
}

// A failing save keeps the files saved before byte for byte and leaves no temporary file.
TEST_F(PracticeFilesTest, FailedSaveKeepsTheSavedFiles) {
    struct Case {
        const char* what;
        FileOp op;
        const char16_t* file;  // the file whose step fails
        std::size_t partial;
        bool settings_replaced;
    };
    // partial is how many bytes the fake writes before the fault. settings_replaced says whether
    // the settings file has already been replaced when the users file's step fails.
    const Case cases[] = {
        {"settings file not creatable", FileOp::write_file, u"Movra_koppelapplicatie.ini", 0, false},
        {"settings file disk full", FileOp::write_file, u"Movra_koppelapplicatie.ini", 10, false},
        {"settings file replace refused", FileOp::replace_file, u"Movra_koppelapplicatie.ini", 0, false},
        {"users file not creatable", FileOp::write_file, u"Movra_users.ini", 0, true},
        {"users file disk full", FileOp::write_file, u"Movra_users.ini", 10, true},
        {"users file replace refused", FileOp::replace_file, u"Movra_users.ini", 0, true},
    };
    add_user(0, u"Jan", u"oud");
    save();
    // The number of files after a good save; a failed save must leave exactly as many, so any
    // temporary file has to be removed.
    const auto saved = files.snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.fault = nullptr;
        save();  // restore the first state's files, scrambled anew
        const std::string old_settings = files.contents(context.inifile);
        const std::string old_users = files.contents(context.usersfile);
        record[praktijknaam] = u"Nieuwe naam";
        table.set_cell(0, col_password, u"nieuw");
        files.partial_write = c.partial;
        // The fault hits one operation on paths containing the named file, returning disk_full for
        // write_file and replace_file alike.
        files.fault = [&](FileOp op, std::u16string_view path) {
            return op == c.op && std::u16string_view(path).find(c.file) != std::u16string_view::npos
                       ? status::disk_full
                       : 0u;
        };
        EXPECT_THROW(save(), IoError);
        // The users file keeps its old bytes in every case; the settings file changes only when
        // its own steps succeeded before the users file failed.
        EXPECT_EQ(files.contents(context.usersfile), old_users);
        if (c.settings_replaced)
            EXPECT_NE(files.contents(context.inifile), old_settings);
        else
            EXPECT_EQ(files.contents(context.inifile), old_settings);
        EXPECT_EQ(files.snapshot().size(), saved.size()) << "no temporary file is left";
        // Resetting the record and the password lets the next case start from the first state.
        record[praktijknaam] = u"Praktijk De Linde";
        table.set_cell(0, col_password, u"oud");
    }
}

TEST_F(PracticeFilesTest, ProgramFolderThatCannotBeCreatedWritesNothing) {
    files.fault = [](FileOp op, std::u16string_view) {
        // Creating the program folder fails, so save throws before any file is written and the
        // fake stays empty.
        return op == FileOp::create_folder ? status::access_denied : 0u;
    };
    try {
        save();
        FAIL();
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), status::access_denied);
    }
    EXPECT_TRUE(files.snapshot().empty());
}

}  // namespace
}  // namespace movra
