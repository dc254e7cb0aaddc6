// The whole install with no window: an in-memory machine, a sink that records the progress, a double that
// records the questions, and a plain document for the report. The same steps the installer's button runs.
#include "core/install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/program_folder_guard.h"
#include "core/uninstall_entry.h"
#include "platform/errors.h"
#include "platform/fake/fake_platform.h"
#include "platform/utf8.h"

namespace movra {
namespace {

using Lines = std::vector<std::u16string>;

// The host key the fixture adds under current_user; the HostMissing case removes it again.
constexpr std::u16string_view host_key = u"Software\\Halvern\\ZorVEX\\";
// The plug-in key, with its trailing separator, under which the install writes values and numbered
// action subkeys.
constexpr std::u16string_view plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\";
const std::u16string movra = u"C:\\Program Files (x86)\\movra";
const std::u16string link_target = movra + u"\\\\Movra_zorvex_koppelapplicatie.exe";
const std::u16string icon_target = movra + u"\\movra.bmp";
const std::u16string editor_target = movra + u"\\\\install\\Movra_praktijkgegevens.exe";
const std::u16string log_path = movra + u"\\\\install\\install20170227095I5.log";
// A marker put into the recorded events when all_files_placed is called, so a single list also
// checks its place in the order.
const std::u16string placed = u"<every file placed>";

// Records every progress line and the placed marker in call order.
struct RecordingProgress : InstallProgress {
    Lines events;
    void line(std::u16string text) override { events.push_back(std::move(text)); }
    void all_files_placed() override { events.push_back(placed); }
};

// Records the message each question was asked with, one list per question, so the tests can check
// both how often and with what text.
struct RecordingQuestions : InstallQuestions {
    Lines host_missing_asked, registration_refused_asked;
    void host_missing(const std::u16string& message) override { host_missing_asked.push_back(message); }
    void registration_refused(const std::u16string& message) override {
        registration_refused_asked.push_back(message);
    }
};

// Paragraphs and tab stops, written out as plain text: enough to see that the log is the document.
struct PlainDocument : ReportDocument {
    std::vector<int> tab_stops;
    // Starts with a paragraph so the tests can see that the install clears the document before
    // writing the report.
    Lines paragraphs{u"what the document held before"};
    void clear() override { paragraphs.clear(); }
    void set_tab_stops_points(std::vector<int> points) override { tab_stops = std::move(points); }
    void append(std::u16string paragraph) override { paragraphs.push_back(std::move(paragraph)); }
    // Writes each paragraph as a UTF-8 line; the tests compare the log file's bytes with this
    // output.
    std::string to_rtf() const override {
        std::string out;
        for (const auto& paragraph : paragraphs)
            out += to_utf8(paragraph) + "\n";
        return out;
    }
};

class Install : public ::testing::Test, protected FakePlatform {
  protected:
    InstallContext context;
    PracticeRecord practice{u"De Linde",      u"Laan 1", u"1234 AB",   u"Utrecht",
                            u"info@linde.nl", u"030",    u"C:\\zorvex"};
    UserTable users;
    RecordingProgress progress;
    RecordingQuestions questions;
    PlainDocument report;

    // Machine for a clean first install: program files registered, host key under current_user,
    // the program-files folder present, and the four source files in C:\setup, the fake
    // installer's own folder.
    Install() {
        register_program_files();
        registry.add_key(RegRoot::current_user, host_key);
        files.add_folder(u"C:\\Program Files (x86)");
        files.add_file(u"C:\\setup\\Movra_zorvex_koppelapplicatie.exe", "link");
        files.add_file(u"C:\\setup\\movra.bmp", "bitmap");
        files.add_file(u"C:\\setup\\Movra_praktijkgegevens.exe", "editor");
        files.add_file(u"C:\\setup\\movra_install.exe", "installer");
        // Filled as the installer would fill it, so the context's paths point to C:\setup and to
        // the movra folder under program files.
        set_install_context(context, platform, ProgramKind::installer);
        // One user row, whose report line the first test looks for.
        users.set_cell(0, col_name, u"jan");
        users.set_cell(0, col_user_key, u"KEY1");
    }

    InstallResult install() {
        // Passes the fixture's members into the run by reference, so the tests inspect the effects
        // on them afterwards.
        return install_link_application({.platform = platform,
                                         .context = context,
                                         .practice = practice,
                                         .users = users,
                                         .progress = progress,
                                         .questions = questions,
                                         .report = report});
    }

    // Values in the plug-in key and numbered action subkeys under `root`; -1 when the key is absent.
    std::pair<int, int> plugin_key_size(RegRoot root) {
        // {-1, -1} means the plug-in key was never created under that root, which is different
        // from a key that holds nothing.
        if (!registry.has_key(root, plugin_key))
            return {-1, -1};
        return {static_cast<int>(registry.values(root, plugin_key).size()),
                static_cast<int>(registry.subkeys(root, std::u16string(plugin_key) + u"Actions").size())};
    }
};

TEST_F(Install, FirstInstallRegistersUnderBothRootsDeploysReportsAndLogs) {
    const InstallResult result = install();

    // A complete run ends ran_through with every file placed and does not ask for termination.
    EXPECT_EQ(result.end, InstallEnd::ran_through);
    EXPECT_TRUE(result.all_files_placed);
    EXPECT_FALSE(result.terminate());
    // The expected order: start, registry, folder check, deploy into the program folder, the
    // placed marker, then the success line.
    EXPECT_EQ(progress.events, (Lines{u"Start installatie.", u"Registry.", u"Programma map controle.",
                                      u"Programma installatie in C:\\Program Files (x86)\\movra\\", placed,
                                      u"installatie succesvol afgerond."}));
    EXPECT_TRUE(questions.host_missing_asked.empty());
    EXPECT_TRUE(questions.registration_refused_asked.empty());

    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine}) {
        // Each root gets 5 values and 3 action subkeys, the numbers the failure table calls
        // complete.
        EXPECT_EQ(plugin_key_size(root), (std::pair{5, 3}));
        const auto* command = registry.find_value(root, plugin_key, u"Command");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(registry_string_from_bytes(command->data),
                  u"\"C:\\Program Files (x86)\\movra\\Movra_zorvex_koppelapplicatie.exe\"");
    }

    using Changes = std::vector<MemoryFolderSecurity::Call>;
    // Exactly two security changes, in this order: the program folder and then its install
    // subfolder, both created protected.
    EXPECT_EQ(security.changes,
              (Changes{{SecurityOp::create_protected_folder, normalise_path(movra)},
                       {SecurityOp::create_protected_folder, normalise_path(movra + u"\\install")}}));
    EXPECT_EQ(files.contents(link_target), "link");
    EXPECT_EQ(files.contents(icon_target), "bitmap");
    EXPECT_EQ(files.contents(editor_target), "editor");
    // The installer copies itself into the install subfolder, and the uninstall entry below points
    // to that copy.
    EXPECT_EQ(files.contents(movra + u"\\install\\movra_install.exe"), "installer") << "the uninstaller";
    const auto* uninstall =
        registry.find_value(RegRoot::local_machine, uninstall_key, u"QuietUninstallString");
    ASSERT_NE(uninstall, nullptr) << "the Apps & features entry";
    EXPECT_EQ(registry_string_from_bytes(uninstall->data),
              u"\"C:\\Program Files (x86)\\movra\\install\\movra_install.exe\" /uninstall /silent");

    // The report equals info_report_lines exactly, so the paragraph the document held before is
    // gone.
    EXPECT_EQ(report.paragraphs, info_report_lines(context, practice, users))
        << "the report replaces what was there";
    EXPECT_EQ(report.tab_stops, (std::vector<int>{20, 200}));
    EXPECT_NE(
        std::find(report.paragraphs.begin(), report.paragraphs.end(), u"\tjan ;    **** ;    KEY1 ;    "),
        report.paragraphs.end());
    // The log file holds the report document as written out by to_rtf.
    EXPECT_EQ(files.contents(log_path), report.to_rtf());
}

// Without a window the log is all anyone sees of the run: it ends with every progress line.
TEST_F(Install, WithoutAWindowTheLogEndsWithEveryProgressLine) {
    // Same run as install(), but with log_every_line set.
    InstallRun run{.platform = platform,
                   .context = context,
                   .practice = practice,
                   .users = users,
                   .progress = progress,
                   .questions = questions,
                   .report = report,
                   .log_every_line = true};
    ASSERT_EQ(install_link_application(run).end, InstallEnd::ran_through);
    Lines expected = info_report_lines(context, practice, users);
    // After the info lines the report gets every progress line in order, but not the placed
    // marker, which is not a line.
    for (const auto& line : progress.events)
        if (line != placed)
            expected.push_back(line);
    EXPECT_EQ(report.paragraphs, expected);
    EXPECT_EQ(files.contents(log_path), report.to_rtf());
}

// ---------------------------------------------------------------------------------------------------------
// Where the install stops: what it said and asked until then, what it left in the registry and on disk.

enum class Raised { nothing, registry_error, unsafe_folder, io_error };
enum class Asked { nothing, host_missing, registration_refused };

// One failure scenario: how to break the machine, and what the run must have said, asked, raised,
// written and left on disk by then.
struct FailureCase {
    const char* name;
    std::function<void(FakePlatform&)> arrange;
    Lines events;  // the progress, in order
    Asked asked;
    Raised raised;
    // Sizes as plugin_key_size gives them, under current_user and under local_machine.
    std::pair<int, int> user_key, machine_key;  // values and action subkeys; -1: no key
    bool program_folder;                        // exists afterwards
    Lines on_disk;                              // of the link application, bitmap, editor and log
    // The expected result of terminate(), checked only when nothing was raised.
    bool terminate;
};

const Lines start{u"Start installatie."};
const Lines registered{u"Start installatie.", u"Registry."};
const Lines folders{u"Start installatie.", u"Registry.", u"Programma map controle."};
const Lines deploying{u"Start installatie.", u"Registry.", u"Programma map controle.",
                      u"Programma installatie in C:\\Program Files (x86)\\movra\\"};
// complete is the 5 values and 3 action subkeys a full registration writes.
constexpr std::pair<int, int> absent{-1, -1}, complete{5, 3};

// Builds an expected event list from one of the prefixes above and the lines that follow it.
Lines then(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const FailureCase failure_cases[] = {
    {"HostMissing",
     [](FakePlatform& m) { m.registry.remove_key(RegRoot::current_user, host_key); },
     start,
     Asked::host_missing,
     Raised::nothing,
     absent,
     absent,
     false,
     {},
     false},
    {"UserKeyRefused",
     [](FakePlatform& m) { m.registry.refuse_key(RegRoot::current_user, plugin_key); },
     start,
     Asked::registration_refused,
     Raised::nothing,
     absent,
     absent,
     false,
     {},
     true},
    {"MachineKeyRefused",
     [](FakePlatform& m) { m.registry.refuse_key(RegRoot::local_machine, plugin_key); },
     registered,
     Asked::registration_refused,
     Raised::nothing,
     complete,
     absent,
     false,
     {},
     true},
    {"UserValueWriteFails",
     [](FakePlatform& m) { m.registry.refuse_value(RegRoot::current_user, plugin_key, u"Icon"); },
     registered,
     Asked::nothing,
     Raised::registry_error,
     {1, 0},
     absent,
     false,
     {},
     false},
    {"MachineActionWriteFails",
     [](FakePlatform& m) {
         // The second action subkey is refused; the expectation {5, 1} shows that all values and
         // one action subkey are written under local_machine first.
         m.registry.refuse_key(RegRoot::local_machine, std::u16string(plugin_key) + u"Actions\\2");
     },
     registered,
     Asked::nothing,
     Raised::registry_error,
     complete,
     {5, 1},
     false,
     {},
     false},
    {"ProgramFolderRefused",
     [](FakePlatform& m) {
         // The program folder already exists with extra access for authenticated users and an
         // unexpected DLL in it; the run stops with UnsafeFolderError after only the start line,
         // before anything is registered.
         FolderAccess access = protected_folder_access();
         access.entries.push_back({Trustee::authenticated_users, true, 0x1301BF});  // as C:\ passes it on
         m.security.set_access(movra, access);
         m.files.add_file(movra + u"\\version.dll", "planted");
     },
     start,
     Asked::nothing,
     Raised::unsafe_folder,
     absent,
     absent,
     true,
     {},
     false},
    {"ProgramFolderCannotBeMade",
     [](FakePlatform& m) {
         // Creating a protected folder fails with access_denied, which surfaces as IoError after
         // the folder-check line, when both registrations are already complete.
         m.security.fault = [](SecurityOp op, std::u16string_view) {
             return op == SecurityOp::create_protected_folder ? status::access_denied : 0u;
         };
     },
     folders,
     Asked::nothing,
     Raised::io_error,
     complete,
     complete,
     false,
     {},
     false},
    {"BitmapSourceMissing",
     [](FakePlatform& m) { m.files.delete_file(u"C:\\setup\\movra.bmp"); },
     then(deploying, {u"Bestand niet geplaatst: " + icon_target, u"installatie niet volledig afgerond."}),
     Asked::nothing,
     Raised::nothing,
     complete,
     complete,
     true,
     {link_target, editor_target, log_path},
     false},
    {"LinkApplicationInUse",
     [](FakePlatform& m) {
         // An existing link application that cannot be replaced: the run reports it, keeps the old
         // file, carries on with the other files, and ends with the incomplete line.
         m.files.add_file(link_target, "running link");
         m.files.fault = [](FileOp op, std::u16string_view path) {
             return op == FileOp::replace_file && path.ends_with(u"koppelapplicatie.exe")
                        ? status::access_denied
                        : 0u;
         };
     },
     then(deploying, {u"Bestand niet geplaatst: " + link_target, u"installatie niet volledig afgerond."}),
     Asked::nothing,
     Raised::nothing,
     complete,
     complete,
     true,
     {link_target, icon_target, editor_target, log_path},
     false},
    // A full disk leaves what fitted of the log.
    {"LogCannotBeWritten",
     [](FakePlatform& m) {
         // Only writing the .log file fails: deployment already ran through, then the run throws
         // IoError; the log file still exists afterwards.
         m.files.fault = [](FileOp op, std::u16string_view path) {
             return op == FileOp::write_file && path.ends_with(u".log") ? status::disk_full : 0u;
         };
     },
     then(deploying, {placed, u"installatie succesvol afgerond."}),
     Asked::nothing,
     Raised::io_error,
     complete,
     complete,
     true,
     {link_target, icon_target, editor_target, log_path},
     false},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class InstallFailure : public Install, public ::testing::WithParamInterface<FailureCase> {
  protected:
    // Maps each exception type to a Raised value; result stays empty when anything is thrown.
    Raised run() {
        try {
            result = install();
        } catch (const UnsafeFolderError&) {
            return Raised::unsafe_folder;
        } catch (const RegistryError&) {
            return Raised::registry_error;
        } catch (const IoError&) {
            return Raised::io_error;
        }
        return Raised::nothing;
    }
    std::optional<InstallResult> result;
};

TEST_P(InstallFailure, StopsWhereItFailsHavingSaidAndAskedWhatItDid) {
    const FailureCase& c = GetParam();
    // Breaks the fixture's already prepared machine before the run.
    c.arrange(*this);

    EXPECT_EQ(run(), c.raised);
    EXPECT_EQ(progress.events, c.events);
    // A question that was asked must have been asked exactly once, with the context's message.
    EXPECT_EQ(questions.host_missing_asked,
              c.asked == Asked::host_missing ? Lines{context.melding_nietok} : Lines{});
    EXPECT_EQ(questions.registration_refused_asked,
              c.asked == Asked::registration_refused ? Lines{context.melding_sleutel_nietok} : Lines{});
    if (c.raised == Raised::nothing) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->terminate(), c.terminate);
        // The end follows the question: host_missing or registration_refused when one was asked,
        // otherwise ran_through.
        EXPECT_EQ(result->end, c.asked == Asked::host_missing           ? InstallEnd::host_missing
                               : c.asked == Asked::registration_refused ? InstallEnd::registration_refused
                                                                        : InstallEnd::ran_through);
        // In every case that does not throw, at least one file is missing or deployment never ran.
        EXPECT_FALSE(result->all_files_placed);
    }

    EXPECT_EQ(plugin_key_size(RegRoot::current_user), c.user_key);
    EXPECT_EQ(plugin_key_size(RegRoot::local_machine), c.machine_key);
    EXPECT_EQ(files.folder_exists(movra), c.program_folder);
    // Checks presence and absence of each of the four targets, so an unexpected leftover file also
    // fails the test.
    for (const auto& path : {link_target, icon_target, editor_target, log_path}) {
        const bool expected = std::find(c.on_disk.begin(), c.on_disk.end(), path) != c.on_disk.end();
        EXPECT_EQ(files.file_exists(path), expected) << to_utf8(path);
    }
    // When the run returned and wrote a log, the log holds the report and ends with the incomplete
    // line.
    if (c.raised == Raised::nothing && files.file_exists(log_path)) {
        EXPECT_EQ(files.contents(log_path), report.to_rtf());
        EXPECT_EQ(report.paragraphs.back(), u"installatie niet volledig afgerond.")
            << "the log ends as the progress";
    }
}

// Names each instance after its case, so the failing scenario appears in the test name.
INSTANTIATE_TEST_SUITE_P(Install, InstallFailure, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace movra
