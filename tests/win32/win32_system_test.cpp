// Facts about the running system, checked against what Windows reports through other routes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_system.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

using win32::wide;

bool is_hex_upper(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

class Win32SystemTest : public ::testing::Test {
  protected:
    Win32System system;
};

TEST_F(Win32SystemTest, TempFolderIsAnExistingFolderEndingWithABackslash) {
    const std::u16string temp = temp_folder(system);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), u'\\');
    const DWORD attributes = GetFileAttributesW(wide(temp).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << to_utf8(temp);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(temp.find(u'~'), std::u16string::npos) << "not the long form: " << to_utf8(temp);
}

// TMP naming a folder that does not exist has no long form; the folder is then taken as reported.
TEST_F(Win32SystemTest, TempFolderThatDoesNotExistIsTakenAsReported) {
    struct SavedVariable {
        const wchar_t* name;
        std::wstring value;
        bool was_set;
    };
    std::vector<SavedVariable> saved;
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
        wchar_t value[MAX_PATH + 1];
        const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH + 1);
        saved.push_back({name, std::wstring(value, length <= MAX_PATH ? length : 0), length > 0});
        ASSERT_TRUE(SetEnvironmentVariableW(name, L"C:\\movra_missing_temp_folder\\sub")) << GetLastError();
    }
    std::u16string long_form;
    const std::uint32_t code = system.long_path(system.temp_path(), long_form);
    const std::u16string temp = temp_folder(system);
    for (const SavedVariable& variable : saved)
        EXPECT_TRUE(
            SetEnvironmentVariableW(variable.name, variable.was_set ? variable.value.c_str() : nullptr));

    EXPECT_TRUE(code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) << code;
    EXPECT_EQ(temp, u"C:\\movra_missing_temp_folder\\sub\\");
}

TEST_F(Win32SystemTest, ProgramPathIsThisTestProgram) {
    const std::u16string path = system.program_path();
    const std::u16string name = u"\\movra_win32_tests.exe";
    ASSERT_GT(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size()), name) << to_utf8(path);
    EXPECT_NE(GetFileAttributesW(wide(path).c_str()), INVALID_FILE_ATTRIBUTES) << to_utf8(path);
}

TEST_F(Win32SystemTest, NewGuidsAreRandomUpperCaseRegistryFormGuids) {
    const std::u16string first = system.new_guid();
    const std::u16string second = system.new_guid();
    EXPECT_NE(first, second);
    for (const std::u16string& guid : {first, second}) {
        SCOPED_TRACE(to_utf8(guid));
        ASSERT_EQ(guid.size(), 38u);
        EXPECT_EQ(guid.front(), u'{');
        EXPECT_EQ(guid.back(), u'}');
        for (std::size_t i = 1; i < 37; ++i) {
            if (i == 9 || i == 14 || i == 19 || i == 24) {
                EXPECT_EQ(guid[i], u'-') << "at " << i;
            } else {
                EXPECT_TRUE(is_hex_upper(guid[i])) << "at " << i;
            }
        }
        // A random (version 4, RFC 4122 variant) GUID has these digits fixed; finding them in place shows
        // that the fields were printed in the order Windows prints them.
        EXPECT_EQ(guid[15], u'4');
        EXPECT_NE(std::u16string(u"89AB").find(guid[20]), std::u16string::npos);
    }
}

TEST_F(Win32SystemTest, LocalTimeAgreesWithTheRuntimeClock) {
    const std::time_t before = std::time(nullptr);
    const LocalTime now = system.local_time();
    const std::time_t after = std::time(nullptr);

    std::tm fields{};
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute;
    fields.tm_sec = now.second;
    fields.tm_isdst = -1;
    const std::time_t seen = std::mktime(&fields);
    ASSERT_NE(seen, static_cast<std::time_t>(-1));
    EXPECT_GE(seen, before - 1);
    EXPECT_LE(seen, after + 1);
}

TEST_F(Win32SystemTest, HighContrastIsWhatTheSystemSettingSays) {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(settings), &settings, 0)) << GetLastError();
    EXPECT_EQ(system.high_contrast(), (settings.dwFlags & HCF_HIGHCONTRASTON) != 0);
}

TEST_F(Win32SystemTest, AdminAnswerMatchesMembershipOfTheAdministratorsGroup) {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    test::OwnedSid administrators;
    ASSERT_TRUE(AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                         0, 0, 0, 0, 0, 0, test::out(administrators)))
        << GetLastError();
    BOOL member = FALSE;
    const BOOL checked = CheckTokenMembership(nullptr, administrators.get(), &member);
    const DWORD error = GetLastError();
    ASSERT_TRUE(checked) << error;
    EXPECT_EQ(system.is_admin(), member != FALSE);
}

class Win32AnsiTest : public Win32SystemTest {
  protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 1252u) << "the expected bytes below are Windows-1252"; }
};

TEST_F(Win32AnsiTest, ConvertsToTheCodePageAndMarksWhatItLacks) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"Praktijk 12;ab", "Praktijk 12;ab"},
        {"Latin-1 and euro", u"caf\u00e9 \u20ac\u00ff", "caf\xE9 \x80\xFF"},
        // Best fit would turn U+0100 into 'A' and U+FF21 into 'A'; the files must show '?' instead.
        {"best-fit candidates", u"\u0100\uFF21", "??"},
        {"not in the code page", u"\u2192\u4E2D", "??"},
        {"embedded NUL", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(system.to_ansi(c.text), c.bytes);
    }
}

// Every byte has a character in Windows-1252 (the five unassigned ones map to C1 controls), so reading
// a file and writing it back must give the same bytes.
TEST_F(Win32AnsiTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    const std::u16string text = system.from_ansi(all);
    EXPECT_EQ(text.size(), all.size());
    EXPECT_EQ(text[0x80], u'\u20ac');
    EXPECT_EQ(text[0xE9], u'\u00e9');
    EXPECT_EQ(system.to_ansi(text), all);
    EXPECT_EQ(system.from_ansi(""), u"");
}

// What the save asks before it writes: whether the text comes back from the file as it was typed.
TEST_F(Win32AnsiTest, RepresentableOnlyWhenEveryCharacterHasItsOwnByte) {
    const std::pair<std::u16string, bool> cases[] = {
        {u"", true},
        {u"Praktijk 12;ab?", true},
        {u"caf\u00e9 \u20ac\u00ff", true},
        {u"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b", false},  // Greek and Chinese
        {u"Plaats \u0100", false},                          // a best fit would be 'A'
        {u"\uFF21", false},
        {u"\U0001F600", false},
        {std::u16string(1, u'\xD800'), false},  // half a surrogate pair
    };
    for (const auto& [text, representable] : cases)
        EXPECT_EQ(system.ansi_representable(text), representable) << to_utf8(text);
}

}  // namespace
}  // namespace movra
