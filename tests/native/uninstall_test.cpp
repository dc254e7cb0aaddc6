// Removal of what an install wrote, and nothing else; the Apps & features entry; the installer's switches;
// the unattended install's front part with each of its exit codes.
#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/deployment.h"
#include "core/plugin_registration.h"
#include "core/unattended.h"
#include "core/uninstall.h"
#include "core/uninstall_entry.h"
#include "installer/unattended_install.h"
#include "main_window_fixture.h"
#include "platform/errors.h"
#include "platform/fake/fake_platform.h"
#include "platform/utf8.h"
#include "tests/doubles/recording_dialogs.h"
#include "widgets/application.h"

namespace movra {
namespace {

// The program folder without a trailing backslash, as removal reports it in program_folder.
const std::u16string folder = u"C:\\Program Files (x86)\\movra";
const std::u16string install_folder = folder + u"\\install";
const std::u16string plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
const std::u16string settings_file = folder + u"\\Movra_koppelapplicatie.ini";
const std::u16string users_file = folder + u"\\Movra_users.ini";

// Scripted answers to the two removal questions. Every question asked is recorded, so tests can
// check which were put and in what order.
class Answers : public RemovalQuestions {
  public:
    bool confirm = true;
    bool remove_data = false;
    std::vector<std::u16string> asked;
    bool confirm_removal(const std::u16string& question) override {
        asked.push_back(question);
        return confirm;
    }
    bool remove_data_files(const std::u16string& question) override {
        asked.push_back(question);
        return remove_data;
    }
};

// A machine with the host, after an install through the real registration, deployment and entry, with
// the practice's two files saved and one install log.
class RemovalTest : public ::testing::Test, protected FakePlatform {
  protected:
    InstallContext context;
    std::map<std::u16string, std::string> before_install;

    // The snapshot is taken before install(), so a complete removal must bring the files back to
    // exactly this state, with the setup sources still present.
    RemovalTest() {
        register_program_files();
        registry.add_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX");
        add_host_database();
        files.add_folder(u"C:\\Program Files (x86)");
        for (auto name : {u"Movra_zorvex_koppelapplicatie.exe", u"movra.bmp", u"Movra_praktijkgegevens.exe",
                          u"movra_install.exe"})
            files.add_file(std::u16string(u"C:\\setup\\") + name, "bytes");
        before_install = files.snapshot();
        // Derives the context the way the installer does. install() writes with this context.
        set_install_context(context, platform, ProgramKind::installer);
        install();
    }
    // Writes everything an install leaves behind: the plugin key under both roots, the deployed
    // files, a log, the two data files and the uninstall entry with size 4. Tests call it again to
    // reinstall after a removal.
    void install() {
        write_plugin_key(registry, RegRoot::current_user, context);
        write_plugin_key(registry, RegRoot::local_machine, context);
        files.add_folder(install_folder);
        const auto deployments = deployed_files(context);
        // An empty result means every deployed file was placed.
        EXPECT_TRUE(deploy_files(files, deployments).empty());
        files.add_file(install_folder + u"\\install20170227095I5.log", "{\\rtf1 log}");
        files.add_file(settings_file, "settings");
        files.add_file(users_file, "users");
        write_uninstall_entry(registry, context, 4);
    }
    // Derives a new context for each removal, so removal finds its targets only through what the
    // machine holds, as a separately started uninstaller would.
    RemovalResult remove(Answers& answers) {
        InstallContext fresh;
        set_install_context(fresh, platform, ProgramKind::installer);
        return remove_link_application(platform, fresh, answers);
    }
    // True while any of the three keys an install writes still exists.
    bool anything_registered() {
        return registry.has_key(RegRoot::local_machine, plugin_key) ||
               registry.has_key(RegRoot::current_user, plugin_key) ||
               registry.has_key(RegRoot::local_machine, uninstall_key);
    }
};

TEST_F(RemovalTest, RemovesExactlyWhatTheInstallWroteAndKeepsOrRemovesTheDataAsAnswered) {
    for (bool remove_data : {false, true}) {
        SCOPED_TRACE(remove_data ? "data removed" : "data kept");
        // The first pass has already removed everything, so the second pass installs again.
        if (remove_data)
            install();
        Answers answers;
        answers.remove_data = remove_data;
        const RemovalResult result = remove(answers);

        // The streamed message is built only when the check fails, so front() is called only on a
        // non-empty list.
        EXPECT_TRUE(result.errors.empty()) << to_utf8(result.errors.front());
        EXPECT_TRUE(result.at_restart.empty());
        EXPECT_FALSE(anything_registered());
        EXPECT_TRUE(registry.has_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX"))
            << "the host stays";
        // The confirmation comes first, then the question about the data files. Both are asked
        // even when the data are kept.
        EXPECT_EQ(answers.asked, (std::vector<std::u16string>{removal_question, data_files_question}));
        auto expected = before_install;
        // Keeping the data leaves the two data files, and so the program folder that holds them.
        // The install subfolder goes in both passes.
        if (!remove_data) {
            expected[normalise_path(settings_file)] = "settings";
            expected[normalise_path(users_file)] = "users";
        }
        EXPECT_EQ(files.snapshot(), expected);
        EXPECT_FALSE(files.folder_exists(install_folder));
        EXPECT_EQ(files.folder_exists(folder), !remove_data);
        EXPECT_EQ(result.data_kept, !remove_data);
    }
}

// Files the install did not write stay, and every folder on their path stays with them. The
// removal still counts as error-free.
TEST_F(RemovalTest, AUsersOwnFileStaysAndSoDoItsFolders) {
    files.add_file(folder + u"\\notities.txt", "mine");
    files.add_file(install_folder + u"\\eigen\\lijst.txt", "mine too");
    Answers answers;
    answers.remove_data = true;
    const RemovalResult result = remove(answers);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_FALSE(anything_registered());
    auto expected = before_install;
    expected[normalise_path(folder + u"\\notities.txt")] = "mine";
    expected[normalise_path(install_folder + u"\\eigen\\lijst.txt")] = "mine too";
    EXPECT_EQ(files.snapshot(), expected);
    EXPECT_TRUE(files.folder_exists(install_folder + u"\\eigen"));
}

// The uninstaller Apps & features starts runs from the install folder. Moved into the temporary folder, it
// lets that folder go at once, so an install before the next restart keeps its new uninstaller; where the
// move is refused it stays for the restart, with its folder.
TEST_F(RemovalTest, AFileInUseAndTheRunningUninstallerGoAtTheNextRestartAndAreNamed) {
    const std::u16string running = install_folder + u"\\movra_install.exe";
    const std::u16string link = folder + u"\\Movra_zorvex_koppelapplicatie.exe";
    // The running uninstaller is moved into the temporary folder under a GUID name. Resetting
    // guids_made below makes this name the same in both cases.
    const std::u16string parked =
        u"C:\\users\\root\\Temp\\movra_install_{00000001-0000-0000-0000-000000000000}.exe";
    // The fault answers a move to the parked path with this code to stand for a move that cannot
    // happen.
    constexpr std::uint32_t not_same_device = 17;  // ERROR_NOT_SAME_DEVICE
    files.add_folder(u"C:\\users\\root\\Temp");
    struct Case {
        const char* name;
        bool move_refused;
        std::vector<std::u16string> at_restart;
    };
    const Case cases[] = {
        {"running copy moved away", false, {link, parked, folder}},
        {"running copy cannot move", true, {link, running, install_folder, folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty restart list and a new install, because the previous case
        // removed everything.
        files.scheduled_at_restart.clear();
        system.guids_made = 0;
        install();
        // The fake now reports the installed uninstaller as the running program.
        system.program = running;
        files.fault = [&](FileOp op, std::u16string_view path) {
            const std::u16string normal = normalise_path(path);
            // The link program is in use, so it cannot be deleted now and is scheduled for the
            // restart.
            if (op == FileOp::delete_file && normal == normalise_path(link))
                return status::sharing_violation;
            if (op == FileOp::replace_file && c.move_refused && normal == normalise_path(parked))
                return not_same_device;
            return 0u;
        };
        Answers answers;
        answers.remove_data = true;
        const RemovalResult result = remove(answers);

        EXPECT_TRUE(result.errors.empty());
        // Restart items come in this order: the link program, then the running copy at wherever it
        // ended up, then each folder it keeps from going. When the move is refused, the install
        // folder stays and is listed before the program folder.
        EXPECT_EQ(result.at_restart, c.at_restart);
        EXPECT_EQ(files.scheduled_at_restart.size(), c.at_restart.size());
        EXPECT_EQ(files.folder_exists(install_folder), c.move_refused);
        // The keys go at once even when files wait for the restart.
        EXPECT_FALSE(anything_registered()) << "what goes at the restart is not left to another removal";
        const std::u16string message = removal_closing_message(result);
        // The closing message lists what goes at the restart, with the link program first.
        EXPECT_NE(message.find(u"Bij de volgende herstart van de computer worden nog verwijderd:\r\n" + link),
                  std::u16string::npos)
            << to_utf8(message);
        // Clears the fault, whose lambda holds a reference to the loop's case, before that case
        // goes out of scope.
        files.fault = nullptr;
    }
}

TEST_F(RemovalTest, AFileThatCannotGoKeepsTheEntrySoTheRemovalCanRunAgain) {
    files.fault = [](FileOp op, std::u16string_view path) {
        // Only deleting the bitmap fails, so exactly one error is expected.
        return op == FileOp::delete_file && path.ends_with(u"movra.bmp") ? 1117u : 0u;  // ERROR_IO_DEVICE
    };
    Answers answers;
    const RemovalResult result = remove(answers);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors.front().find(u"movra.bmp (code 1117)"), std::u16string::npos);
    // The uninstall entry stays while any file remains, so a later run can find the folder again.
    // The plugin key still goes.
    EXPECT_TRUE(registry.has_key(RegRoot::local_machine, uninstall_key));
    EXPECT_FALSE(registry.has_key(RegRoot::local_machine, plugin_key));
    EXPECT_NE(removal_closing_message(result).find(u"niet helemaal verwijderd"), std::u16string::npos);

    files.fault = nullptr;
    // A second run without the fault finishes the removal and deletes the bitmap at its registered
    // place.
    EXPECT_TRUE(remove(answers).errors.empty()) << "a second run finds the folder through the entry";
    EXPECT_FALSE(files.file_exists(folder + u"\\movra.bmp")) << "the bitmap at the registered place";
}

TEST_F(RemovalTest, ABitmapRegisteredOutsideTheProgramFolderStays) {
    files.add_file(u"C:\\gedeeld\\movra.bmp", "shared");
    // Points the Icon value under both roots at a file outside the program folder.
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine})
        registry.set_text(root, plugin_key, u"Icon", u"C:\\gedeeld\\movra.bmp");
    Answers answers;
    remove(answers);
    // Removal deletes a registered bitmap only inside the program folder.
    EXPECT_EQ(files.contents(u"C:\\gedeeld\\movra.bmp"), "shared");
}

TEST_F(RemovalTest, WithoutTheEntryTheRegisteredCommandGivesTheFolder) {
    // Without the uninstall entry, the folder must come from the plugin key's registered command.
    registry.remove_key(RegRoot::local_machine, uninstall_key);
    Answers answers;
    const RemovalResult result = remove(answers);
    EXPECT_EQ(result.program_folder, folder);
    EXPECT_FALSE(files.file_exists(folder + u"\\Movra_zorvex_koppelapplicatie.exe"));
}

TEST_F(RemovalTest, NoAtTheConfirmationChangesNothingAndNothingInstalledAsksNothing) {
    const auto files_before = files.snapshot();
    Answers no;
    no.confirm = false;
    // Answering no to the confirmation cancels before anything is touched, and the data question
    // is never asked.
    EXPECT_TRUE(remove(no).cancelled);
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(files.snapshot(), files_before);
    EXPECT_TRUE(anything_registered());

    Answers yes;
    remove(yes);
    Answers again;
    // After a full removal nothing is found, and no question is asked at all.
    const RemovalResult result = remove(again);
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(again.asked.empty());
}

TEST_F(RemovalTest, RegistryRefusalIsAnErrorWithItsCode) {
    // Refuses access to the plugin key under the local-machine root with code 5.
    registry.refuse_key(RegRoot::local_machine, plugin_key, 5);
    Answers answers;
    const RemovalResult result = remove(answers);
    ASSERT_EQ(result.errors.size(), 1u);
    // The error names the full root, the key path and the code.
    EXPECT_EQ(result.errors.front(),
              u"HKEY_LOCAL_MACHINE\\Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp (code 5)");
}

// The entry as Apps & features reads it.
TEST(UninstallEntry, HoldsTheValuesAppsAndFeaturesShowsAndRuns) {
    // One location with a trailing backslash and one without. The uninstaller path must get
    // exactly one backslash in both.
    for (std::u16string location : {u"C:\\Program Files (x86)\\movra\\", u"D:\\apps\\movra"}) {
        SCOPED_TRACE(to_utf8(location));
        MemoryRegistry registry;
        InstallContext context;
        context.movra_loc = location;
        write_uninstall_entry(registry, context, 1234);
        const std::u16string copy = u"\"" + (location.ends_with(u'\\') ? location : location + u"\\") +
                                    u"install\\movra_install.exe\"";
        // Reads a string value, or "?" when the value is missing or has another type.
        const auto text = [&](const char16_t* name) {
            const auto* value = registry.find_value(RegRoot::local_machine, uninstall_key, name);
            return value && value->type == RegType::sz ? registry_string_from_bytes(value->data) : u"?";
        };
        const auto dword = [&](const char16_t* name) {
            const auto* value = registry.find_value(RegRoot::local_machine, uninstall_key, name);
            // Reads only the low two bytes of the DWORD, little-endian. That is enough for 1 and
            // for 1234, since both are below 65536.
            return value && value->type == RegType::dword ? value->data[0] | (value->data[1] << 8) : -1;
        };
        EXPECT_EQ(text(u"DisplayName"), u"Movra koppeling Zorvex");
        EXPECT_EQ(text(u"DisplayVersion"), u"1.0");
        EXPECT_EQ(text(u"Publisher"), u"Movra");
        EXPECT_EQ(text(u"InstallLocation"), location);
        // DisplayIcon holds the path without quotes, so quotes are added before comparing.
        EXPECT_EQ(u"\"" + text(u"DisplayIcon") + u"\"", copy);
        EXPECT_EQ(text(u"UninstallString"), copy + u" /uninstall");
        EXPECT_EQ(text(u"QuietUninstallString"), copy + u" /uninstall /silent");
        EXPECT_EQ(dword(u"NoModify"), 1);
        EXPECT_EQ(dword(u"NoRepair"), 1);
        EXPECT_EQ(dword(u"EstimatedSize"), 1234);
    }
}

TEST(UninstallEntry, SizeIsTheDeployedFilesInKilobytesRoundedUpAndAFailureIsOneLine) {
    FakePlatform f;
    f.files.add_file(u"C:\\a", std::string(1024, 'a'));
    f.files.add_file(u"C:\\b", std::string(1, 'b'));
    // 1024 bytes are 1 KB, 1 byte rounds up to 1 KB, and a missing file adds nothing, for 2 in
    // all.
    EXPECT_EQ(estimated_size_kb(f.files, {u"C:\\a", u"C:\\b", u"C:\\missing"}), 2u);

    InstallContext context;
    context.movra_loc = u"C:\\movra\\";
    f.registry.refuse_value(RegRoot::local_machine, uninstall_key, u"DisplayName", 5);
    std::vector<std::u16string> lines;
    // A failure to write the entry is passed to the callback as one line; it is not thrown.
    register_for_removal(f.platform, context, {u"C:\\a"},
                         [&](const std::u16string& line) { lines.push_back(line); });
    EXPECT_EQ(lines,
              std::vector<std::u16string>{u"Verwijderinformatie niet geschreven: Failed to set data for "
                                          u"'DisplayName' (code 5)"});
}

class InstallActionTest : public MainWindowTest {
  protected:
    InstallActionTest() {
        for (auto name : {u"Movra_zorvex_koppelapplicatie.exe", u"movra.bmp", u"Movra_praktijkgegevens.exe"})
            files.add_file(std::u16string(u"C:\\setup\\") + name, "bytes");
    }
};

TEST_F(InstallActionTest, PlacesTheInstallerCopyAndWritesTheEntryOrSaysInOneMoreLineThatItCouldNot) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "entry refused" : "entry written");
        if (refused) {
            // The first pass wrote the entry, so it is removed before access to it is refused.
            registry.remove_key(RegRoot::local_machine, uninstall_key);
            registry.refuse_key(RegRoot::local_machine, uninstall_key, 5);
        }
        start();
        form->inserttoregbtn.user_click();
        // The progress lines of a successful install. A refused entry adds one more line at the
        // end, but the install still counts as complete.
        std::vector<std::u16string> expected{u"Start installatie.", u"Registry.", u"Programma map controle.",
                                             u"Programma installatie in C:\\Program Files (x86)\\movra\\",
                                             u"installatie succesvol afgerond."};
        if (refused)
            expected.push_back(
                u"Verwijderinformatie niet geschreven: Registersleutel kan niet worden aangemaakt: "
                u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Movra_webapp "
                u"(code 5)");
        EXPECT_EQ(progress->Memo1.lines(), expected);
        EXPECT_EQ(files.contents(u"C:\\Program Files (x86)\\movra\\install\\movra_install.exe"), "installer");
        EXPECT_EQ(registry.has_key(RegRoot::local_machine, uninstall_key), !refused);
        if (refused) {
            // The install log's last paragraph repeats that line.
            EXPECT_EQ(report->RichEdit1.paragraphs().back(), expected.back()) << "the log ends with it too";
        }
        // Drops the window, so start() in the next pass builds a new one.
        form.reset();
    }
}

TEST(CommandLine, SplitsAsWindowsAndReadsTheSwitchesInAnyLetterCase) {
    struct Case {
        const char16_t* line;
        std::vector<std::u16string> arguments;
        RunMode mode;
    };
    // Splitting follows the Windows rules. Trailing spaces give no argument. A backslash before a
    // quote makes the quote literal, so "programma's\"" keeps a quote. Two backslashes before a
    // quote give one backslash and close the quote. Switches match in any letter case. /dir
    // without /silent, an unknown switch or an empty /dir= makes the line invalid.
    const Case cases[] = {
        {u"\"C:\\Program Files\\movra_install.exe\"", {}, RunMode::window},
        {u"movra_install.exe   ", {}, RunMode::window},
        {u"\"C:\\a b\\movra_install.exe\" /UNINSTALL", {u"/UNINSTALL"}, RunMode::uninstall},
        {u"x.exe /uninstall /Silent", {u"/uninstall", u"/Silent"}, RunMode::silent_uninstall},
        {u"x.exe /silent", {u"/silent"}, RunMode::silent_install},
        {u"x.exe /silent \"/dir=D:\\Mijn programma's\\\"",
         {u"/silent", u"/dir=D:\\Mijn programma's\""},
         RunMode::silent_install},
        {u"x.exe /silent \"/dir=D:\\Mijn map\\\\\"",
         {u"/silent", u"/dir=D:\\Mijn map\\"},
         RunMode::silent_install},
        {u"x.exe /?", {u"/?"}, RunMode::usage},
        {u"x.exe /dir=C:\\x", {u"/dir=C:\\x"}, RunMode::invalid},
        {u"x.exe /installeer", {u"/installeer"}, RunMode::invalid},
        {u"x.exe /dir=", {u"/dir="}, RunMode::invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.line));
        const auto arguments = split_command_line(c.line);
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_EQ(parse_command_line(arguments).mode, c.mode);
    }
    // The folder is the text after /DIR=, whatever the switch's case.
    EXPECT_EQ(parse_command_line({u"/silent", u"/DIR=D:\\Zorg"}).folder, u"D:\\Zorg");
}

// A machine with the host, and the practice data of another PC's save lying beside the installer.
struct UnattendedMachine : FakePlatform {
    // The installer itself is placed at the path the fake reports as the running program, so an
    // install can copy it.
    UnattendedMachine() {
        register_program_files();
        registry.add_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX");
        add_host_database();
        files.add_folder(u"C:\\Program Files (x86)");
        files.add_file(system.program, "installer");
        for (auto name : {u"Movra_zorvex_koppelapplicatie.exe", u"movra.bmp", u"Movra_praktijkgegevens.exe"})
            files.add_file(std::u16string(u"C:\\setup\\") + name, "bytes");
        save_beside({u"Jan", u"Piet"});
    }
    // Writes the two data files into the setup folder through the real save, as another PC would
    // have left them.
    void save_beside(const std::vector<std::u16string>& names) {
        InstallContext elsewhere;
        elsewhere.movra_loc = u"C:\\setup";
        elsewhere.inifile = u"C:\\setup\\Movra_koppelapplicatie.ini";
        elsewhere.usersfile = u"C:\\setup\\Movra_users.ini";
        UserTable table;
        for (std::size_t row = 0; row < names.size(); ++row)
            table.set_cell(row, col_name, names[row]);
        const PracticeRecord record{u"De Linde", u"Laan 1", u"1234 AB",   u"Utrecht",
                                    u"a@b.nl",   u"030",    u"C:\\zorvex"};
        save_practice_files(platform, elsewhere, record, table);
    }
};

// A code page that cannot hold the e with diaeresis, as on a machine set to another language.
class NarrowSystem : public FakeSystem {
  public:
    // Refuses any text with ë and otherwise defers to the usual check.
    bool ansi_representable(std::u16string_view text) const override {
        return text.find(u'\u00EB') == std::u16string_view::npos && FakeSystem::ansi_representable(text);
    }
};

TEST(UnattendedInstall, EachRefusalHasItsOwnExitCodeAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(UnattendedMachine&)> arrange;
        ExitCode code;
    };
    const Case cases[] = {
        {"not administrator", [](UnattendedMachine& m) { m.system.admin = false; },
         ExitCode::not_administrator},
        {"host not installed",
         [](UnattendedMachine& m) {
             m.registry.remove_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX");
         },
         ExitCode::host_not_installed},
        {"no data anywhere",
         [](UnattendedMachine& m) {
             m.files.delete_file(u"C:\\setup\\Movra_koppelapplicatie.ini");
             m.files.delete_file(u"C:\\setup\\Movra_users.ini");
         },
         ExitCode::data_missing},
        {"users file missing beside the installer",
         [](UnattendedMachine& m) { m.files.delete_file(u"C:\\setup\\Movra_users.ini"); },
         ExitCode::data_missing},
        {"duplicate names",
         [](UnattendedMachine& m) {
             m.save_beside({u"Jan", u"Piet", u"Jan"});
         },
         ExitCode::duplicate_names},
        {"four database files", [](UnattendedMachine& m) { m.files.delete_file(u"C:\\zorvex\\a.DAT"); },
         ExitCode::database_folder_refused},
        {"program folder others can change holding a foreign file",
         [](UnattendedMachine& m) {
             m.files.add_file(u"C:\\Program Files (x86)\\movra\\vreemd.exe");
             m.security.set_access(u"C:\\Program Files (x86)\\movra",
                                   {.entries = {{Trustee::users, true, access_right::full_control}}});
         },
         ExitCode::folder_refused},
        {"data cannot be copied",
         [](UnattendedMachine& m) {
             m.files.fault = [](FileOp op, std::u16string_view path) {
                 return op == FileOp::replace_file && path.ends_with(u"Movra_users.ini") ? status::disk_full
                                                                                         : 0u;
             };
         },
         ExitCode::files_not_all_placed},
        {"registry value of the wrong type",
         [](UnattendedMachine& m) {
             m.registry.set_dword(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                  u"ProgramFilesDir", 1);
         },
         ExitCode::other_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnattendedMachine machine;
        c.arrange(machine);
        // Snapshot taken after arranging, so only what the preparation itself writes counts.
        const auto files_before = machine.files.snapshot();
        const UnattendedPreparation prepared = prepare_unattended_install(machine.platform, {});
        EXPECT_EQ(prepared.code, c.code) << to_utf8(prepared.message);
        EXPECT_FALSE(prepared.message.empty());
        // Copying fails partway in that one case, so the files written before the failure are
        // allowed to differ.
        if (c.code != ExitCode::files_not_all_placed) {
            EXPECT_EQ(machine.files.snapshot(), files_before) << "nothing written";
        }
        // The users file never reaches the program folder in any refused case.
        EXPECT_FALSE(machine.files.file_exists(u"C:\\Program Files (x86)\\movra\\Movra_users.ini"));
    }

    UnattendedMachine machine;
    NarrowSystem narrow;
    // The same machine with only the system part swapped for the narrow one.
    Platform on_narrow{machine.registry, machine.files, narrow,
                       machine.random,   machine.shell, machine.security};
    // Byte 0xEB is ë in Windows-1252. The narrow code page cannot store it, so the practice name
    // cannot be kept and the install is refused.
    machine.files.write_file(u"C:\\setup\\Movra_koppelapplicatie.ini",
                             "Caf\xEB\r\nLaan 1\r\n1234 AB\r\nUtrecht\r\na@b.nl\r\n030\r\nC:\\zorvex\r\n");
    EXPECT_EQ(prepare_unattended_install(on_narrow, {}).code, ExitCode::unstorable_characters);
}

TEST(UnattendedInstall, CopiesTheFilesFromBesideTheInstallerByteForByteThenInstalls) {
    UnattendedMachine machine;
    const std::string settings = machine.files.contents(u"C:\\setup\\Movra_koppelapplicatie.ini");
    const std::string users = machine.files.contents(u"C:\\setup\\Movra_users.ini");
    machine.files.add_folder(u"D:\\Zorg");
    // The chosen folder gets "movra\" appended, the same rule the folder chooser uses.
    const UnattendedPreparation prepared =
        prepare_unattended_install(machine.platform, {.folder = u"D:\\Zorg"});
    ASSERT_EQ(prepared.code, ExitCode::done) << to_utf8(prepared.message);
    EXPECT_EQ(prepared.source, DataSource::beside_installer);
    EXPECT_EQ(prepared.context.movra_loc, u"D:\\Zorg\\movra\\") << "the chooser's rule";
    EXPECT_EQ(prepared.context.startpad, u"D:\\Zorg\\movra\\") << "the report names where the data lie";
    EXPECT_EQ(machine.files.contents(u"D:\\Zorg\\movra\\Movra_koppelapplicatie.ini"), settings);
    EXPECT_EQ(machine.files.contents(u"D:\\Zorg\\movra\\Movra_users.ini"), users);
    EXPECT_EQ(prepared.users.cell(1, col_name), u"Piet");

    ui::RecordingDialogs dialogs;
    // Dialogs go to the recorder, so the check below shows the unattended run opened none.
    ui::Application application(dialogs);
    EXPECT_EQ(run_unattended_install(machine.platform, prepared), ExitCode::done);
    EXPECT_TRUE(machine.registry.has_key(RegRoot::local_machine, plugin_key));
    EXPECT_TRUE(machine.registry.has_key(RegRoot::local_machine, uninstall_key));
    EXPECT_EQ(machine.files.contents(u"D:\\Zorg\\movra\\install\\movra_install.exe"), "installer");
    // The log name matches the 09:05 case in the log-name test, so the fake clock stands at that
    // time.
    const std::string log = machine.files.contents(u"D:\\Zorg\\movra\\install\\install20170227095I5.log");
    EXPECT_NE(log.find("installatie succesvol afgerond."), std::string::npos) << log;
    EXPECT_TRUE(dialogs.shown.empty());

    // Once installed, the data in the program folder are what a second unattended run takes.
    machine.files.delete_file(u"C:\\setup\\Movra_koppelapplicatie.ini");
    // With the files beside the installer gone, the data come from the program folder of the
    // earlier install.
    machine.files.delete_file(u"C:\\setup\\Movra_users.ini");
    EXPECT_EQ(prepare_unattended_install(machine.platform, {.folder = u"D:\\Zorg"}).source,
              DataSource::program_folder);
}

}  // namespace
}  // namespace movra
