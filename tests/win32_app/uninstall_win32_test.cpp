// The installer's switches on a Windows machine: an unattended install from the practice data beside it,
// the removal Apps & features starts through the entry it registered, and an unattended run without the
// host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"

namespace movra {
namespace {

using test::program_folder;
using test::setup_folder;

// The plug-in key is checked under both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER: the silent
// install must create it under both, and the removal must take it away from both.
const std::wstring plugin_key = L"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
const std::wstring entry_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Movra_webapp";
const std::wstring installer = setup_folder + L"movra_install.exe";
// These are the data files that SetUp writes beside the installer. They are compared with the
// installed copies, and TearDown deletes them from the set-up folder after each test.
const wchar_t* const data_files[] = {L"Movra_koppelapplicatie.ini", L"Movra_users.ini"};
// The paths are relative to program_folder, and the last one lies in its install subfolder.
const wchar_t* const deployed[] = {L"Movra_zorvex_koppelapplicatie.exe", L"movra.bmp",
                                   L"install\\Movra_praktijkgegevens.exe"};

// Returns true only when the key opens and false when it is missing. Any other status, such as
// access denied, fails the test, so it never reads as an absent key.
bool key_exists(HKEY root, const std::wstring& key) {
    test::OwnedKey opened;
    const LSTATUS status = RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, test::out(opened));
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        test::fail_with("RegOpenKeyExW", static_cast<unsigned long>(status));
    return status == ERROR_SUCCESS;
}

// Reads a REG_SZ value of the uninstall entry. The size is in bytes (2048 for 1024 wide
// characters), and a missing value or a longer text fails the test through check_status.
std::wstring entry_text(const wchar_t* name) {
    wchar_t data[1024]{};
    DWORD size = sizeof data;
    test::check_status(
        RegGetValueW(HKEY_LOCAL_MACHINE, entry_key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size),
        "RegGetValueW");
    return data;
}

bool file_exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether Windows was asked to remove the file at the next restart.
bool pending_removal(const std::wstring& path) {
    // Any status other than success, a missing value included, reads as no pending removal.
    std::vector<wchar_t> data(64 * 1024);
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, data.data(), &size);
    if (status != ERROR_SUCCESS)
        return false;
    // The size is in bytes, so it is divided by the character size. The multi-string's inner nulls
    // stay in the text, and a substring search finds the path inside any one entry. Both sides are
    // upper-cased so that the case of letters cannot hide a match.
    std::wstring all(data.data(), size / sizeof(wchar_t));
    for (auto& c : all)
        c = static_cast<wchar_t>(towupper(c));
    std::wstring wanted = path;
    for (auto& c : wanted)
        c = static_cast<wchar_t>(towupper(c));
    return all.find(wanted) != std::wstring::npos;
}

// The suite stages the built programs once. Each test then starts with no uninstall entry, no
// practice data from earlier runs and freshly saved files beside the installer.
class Switches : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::stage_setup_folder(
            {L"movra_install.exe", L"Movra_praktijkgegevens.exe", L"Movra_zorvex_koppelapplicatie.exe"});
        test::write_raw(setup_folder + L"movra.bmp", "BM toolbar bitmap");
        test::install_host();
    }
    void SetUp() override {
        test::forget_practice_data();
        // A missing entry is the expected clean state; any other failure stops the test.
        const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, entry_key.c_str());
        if (status != ERROR_FILE_NOT_FOUND)
            test::check_status(status, "RegDeleteTreeW(entry)");
        // This runs after forget_practice_data, so every test sees the same files beside the
        // installer.
        save_beside_installer();
    }
    void TearDown() override {
        for (const wchar_t* name : data_files)
            DeleteFileW((setup_folder + name).c_str());
        // The host is installed again because the last test removes it.
        test::install_host();
    }
    // What a save on another PC wrote, lying beside the installer as an IT provider puts it there.
    static void save_beside_installer() {
        Win32Platform machine;
        InstallContext elsewhere;
        elsewhere.movra_loc = win32::from_wide(setup_folder);
        elsewhere.inifile = win32::from_wide(setup_folder) + practice_settings_file_name;
        elsewhere.usersfile = win32::from_wide(setup_folder) + users_file_name;
        UserTable users;
        users.set_cell(0, col_name, u"jan");
        users.set_cell(1, col_name, u"piet");
        const PracticeRecord record{u"Praktijk De Linde", u"Laan 1", u"1234 AB",   u"Utrecht",
                                    u"info@delinde.nl",   u"030-1",  u"C:\\zorvex"};
        // The program's own save code writes the files, so the first test can demand that the
        // install copies them byte for byte.
        save_practice_files(machine.platform, elsewhere, record, users);
    }
    static DWORD run(const std::wstring& command_line) { return test::run_process(command_line).exit_code; }
};

TEST_F(Switches, SilentInstallThenTheQuietUninstallStringRemovesAllButTheData) {
    // An assertion, because nothing after it means anything if the install failed.
    ASSERT_EQ(run(L"\"" + installer + L"\" /silent"), 0u);
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, plugin_key));
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, plugin_key));
    for (const wchar_t* name : deployed)
        EXPECT_TRUE(file_exists(program_folder + name)) << to_utf8(win32::from_wide(name));
    for (const wchar_t* name : data_files)
        EXPECT_EQ(test::read_raw(program_folder + name), test::read_raw(setup_folder + name))
            << "byte for byte";
    // The installer keeps a copy of itself here. The registered strings quote its path because
    // Program Files (x86) holds spaces.
    const std::wstring copy = program_folder + L"install\\movra_install.exe";
    EXPECT_EQ(test::read_raw(copy), test::read_raw(installer));
    EXPECT_EQ(entry_text(L"DisplayName"), L"Movra koppeling Zorvex");
    EXPECT_EQ(entry_text(L"UninstallString"), L"\"" + copy + L"\" /uninstall");
    const std::wstring quiet = entry_text(L"QuietUninstallString");
    EXPECT_EQ(quiet, L"\"" + copy + L"\" /uninstall /silent");

    // As Apps & features runs it: the registered string as it stands.
    EXPECT_EQ(run(quiet), 0u);
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, plugin_key));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, plugin_key));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, entry_key));
    for (const wchar_t* name : deployed)
        EXPECT_FALSE(file_exists(program_folder + name)) << to_utf8(win32::from_wide(name));
    WIN32_FIND_DATAW found{};
    const test::OwnedFind logs(FindFirstFileW((program_folder + L"install\\install*.log").c_str(), &found));
    EXPECT_FALSE(logs) << "an install log is left";
    // The uninstaller ran from there: it moved itself into the temporary folder, so the install folder goes
    // now and a reinstall before the next restart keeps its own uninstaller.
    EXPECT_FALSE(file_exists(copy));
    // The copy is gone and not merely scheduled for deletion at the next restart.
    EXPECT_FALSE(pending_removal(copy));
    EXPECT_EQ(GetFileAttributesW((program_folder + L"install").c_str()), INVALID_FILE_ATTRIBUTES);
    for (const wchar_t* name : data_files)
        EXPECT_TRUE(file_exists(program_folder + name)) << "the practice's data stay";
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, test::host_key)) << "the host stays";
}

TEST_F(Switches, UninstallAsksBothQuestionsAndClosesWithAMessage) {
    ASSERT_EQ(run(L"\"" + installer + L"\" /silent"), 0u);
    const std::wstring copy = program_folder + L"install\\movra_install.exe";
    // Started without /silent so that it asks its questions. The poller answers every box of that
    // process with Yes.
    test::RunningProgram removal(copy, {}, L"/uninstall");
    test::MessageBoxPoller answers(removal.id(), IDYES);
    // There are three boxes: the confirmation, the question about the data and the closing
    // message. The 20 s limit leaves room for the delay that Wine puts before each next box.
    ASSERT_TRUE(answers.wait_for(3, 20000));
    ASSERT_TRUE(removal.ended());
    // It starts at 1 so that an exit code that was never read cannot pass as 0.
    DWORD exit_code = 1;
    test::check(GetExitCodeProcess(removal.handle(), &exit_code), "GetExitCodeProcess");
    EXPECT_EQ(exit_code, 0u);
    const auto texts = answers.texts();
    EXPECT_EQ(texts[0], L"Wilt u de koppelapplicatie Zorvex - Movra van deze computer verwijderen?");
    EXPECT_NE(texts[1].find(L"praktijkgegevens"), std::wstring::npos);
    EXPECT_NE(texts[2].find(L"is van deze computer verwijderd"), std::wstring::npos);
    EXPECT_NE(texts[2].find(L"\\movra_install_{"), std::wstring::npos)
        << "the running uninstaller, moved to the temporary folder for the restart, is named";
    for (const wchar_t* name : data_files)
        EXPECT_FALSE(file_exists(program_folder + name)) << "answered yes: the data go too";
    EXPECT_EQ(GetFileAttributesW((program_folder + L"install").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the install folder goes at once";
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, entry_key));
}

TEST_F(Switches, SilentInstallWithoutTheHostWritesNothingAndSaysSoInItsExitCode) {
    // The host is taken away under both roots.
    test::remove_host();
    // The test requires exit code 11 for this case, distinct from the 0 of a successful install.
    EXPECT_EQ(run(L"\"" + installer + L"\" /silent"), 11u);
    // No registration of any kind may be left behind by the refused install.
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, plugin_key));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, plugin_key));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, entry_key));
    // Nor may the data files be copied into the program folder.
    for (const wchar_t* name : data_files)
        EXPECT_FALSE(file_exists(program_folder + name));
}

}  // namespace
}  // namespace movra
