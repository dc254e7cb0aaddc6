// Each step of the save, the install action and the start-up made to fail in turn, one table per action:
// what the user is shown, where the action stops, that the files saved before stay byte for byte and that
// nothing is reported as done that was not.
#include <algorithm>
#include <set>

#include "core/deployment.h"
#include "editor/main_window.h"
#include "main_window_fixture.h"
#include "platform/errors.h"
#include "platform/text_file.h"
#include "platform/utf8.h"

namespace movra {
namespace {

using Snapshot = std::map<std::u16string, std::string>;
using Lines = std::vector<std::u16string>;

// The trailing backslash lets Actions subkeys be appended by plain concatenation, as
// expect_plugin_key and the arrange lambdas do.
constexpr std::u16string_view plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\";
// Copied into a u16string so paths can be built from it with +.
const std::u16string movra_folder(program_folder);
const std::u16string settings_path = movra_folder + u"Movra_koppelapplicatie.ini";
const std::u16string users_path = movra_folder + u"Movra_users.ini";
// The deployed targets as the install action spells them in its progress lines.
const std::u16string link_target = movra_folder + u"\\Movra_zorvex_koppelapplicatie.exe";
const std::u16string icon_target = movra_folder + u"movra.bmp";
const std::u16string editor_target = movra_folder + u"\\install\\Movra_praktijkgegevens.exe";
// InstallLogNotCreatable puts a folder at this path, so the log file cannot be created there.
const std::u16string log_path = movra_folder + u"\\install\\install20170227095I5.log";
const std::u16string saved_message = u"Gegevens opgeslagen";

// Files added, removed or changed between two snapshots, in UTF-8 so that a failure reads plainly.
std::set<std::string> changed_files(const Snapshot& before, const Snapshot& after) {
    // First every path that was removed or whose bytes differ, then every path that exists only in
    // after. For example, before {a:x, b:y} and after {a:x, b:z, c:w} give {b, c}.
    std::set<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto it = after.find(path);
        if (it == after.end() || it->second != bytes)
            changed.insert(to_utf8(path));
    }
    for (const auto& [path, bytes] : after)
        if (!before.count(path))
            changed.insert(to_utf8(path));
    return changed;
}

// Builds the expected side for changed_files: each path goes through normalise_path before the
// UTF-8 conversion.
std::set<std::string> paths(const std::vector<std::u16string>& list) {
    std::set<std::string> normal;
    for (const auto& path : list)
        normal.insert(to_utf8(normalise_path(path)));
    return normal;
}

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

enum class Program { installer, editor };

// Used in parameter names and in PrintTo, so the installer and editor runs of one case get
// distinct names.
std::string program_name(Program program) {
    return program == Program::installer ? "Installer" : "Editor";
}

// The installer's windows or the editor's, on the machine of MainWindowTest.
class FaultTest : public MainWindowTest {
  protected:
    std::optional<editor::TForm1> editor_form;

    // Returns either window through their shared PracticeWindow base so one test body drives both
    // programs. The installer goes through the fixture's start(); the editor is built here and the
    // loop is run so its first activation happens.
    PracticeWindow& start_program(Program program) {
        if (program == Program::installer) {
            start();
            return *form;
        }
        editor_form.emplace(platform, dialogs);
        application.run();
        return *editor_form;
    }
    // A practice and two users saved by an earlier run.
    void save_earlier() {
        // Seven practice fields in file order, the last being the database folder, then two user
        // names.
        save_files({u"De Linde", u"Dorpsstraat 1", u"1234 AB", u"Utrecht", u"a@b.nl", u"030", u"C:\\zorvex"},
                   {u"Jan", u"Piet"});
    }
};

// ---------------------------------------------------------------------------------------------------------
// The save button.

struct SaveStep {
    const char* name;
    bool saved_before;  // an earlier save left both files in the program folder
    // Only calls of this operation on a path that contains target fail.
    FileOp op;
    const char16_t* target;  // the failing call's path holds this; the message must name it
    // The status the failing call returns.
    std::uint32_t code;
    std::size_t partial;     // bytes that reach the file before a failing write
    bool settings_replaced;  // the failure comes after the settings file is complete
};

// The steps in the order the save meets them: first the program folder, then the settings file's
// temporary write and replacement, then the users file's. settings_replaced is true only for the
// three users steps, which fail after the settings file is in place.
constexpr SaveStep save_steps[] = {
    {"ProgramFolderNotCreatable", false, FileOp::create_folder, u"movra", status::access_denied, 0, false},
    {"SettingsTemporaryNotCreatable", true, FileOp::write_file, u"Movra_koppelapplicatie.ini",
     status::access_denied, 0, false},
    {"SettingsDiskFullHalfway", true, FileOp::write_file, u"Movra_koppelapplicatie.ini", status::disk_full,
     20, false},
    {"SettingsReplaceRefused", true, FileOp::replace_file, u"Movra_koppelapplicatie.ini",
     status::sharing_violation, 0, false},
    {"UsersTemporaryNotCreatable", true, FileOp::write_file, u"Movra_users.ini", status::access_denied, 0,
     true},
    {"UsersDiskFullHalfway", true, FileOp::write_file, u"Movra_users.ini", status::disk_full, 20, true},
    {"UsersReplaceRefused", true, FileOp::replace_file, u"Movra_users.ini", status::sharing_violation, 0,
     true},
};

struct SaveCase {
    Program program;
    SaveStep step;
};

// Every step for both programs: 7 steps × 2 programs give 14 cases.
std::vector<SaveCase> save_cases() {
    std::vector<SaveCase> cases;
    for (Program program : {Program::installer, Program::editor})
        for (const SaveStep& step : save_steps)
            cases.push_back({program, step});
    return cases;
}

// gtest prints the program and step name instead of the struct's bytes.
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << program_name(c.program) << " " << c.step.name;
}

class SaveFault : public FaultTest, public ::testing::WithParamInterface<SaveCase> {
  protected:
    // The name and key of each row that has a user, in row order; empty rows are skipped so the
    // reread file and the window compare whatever gaps the grid has.
    std::vector<std::pair<std::u16string, std::u16string>> named_rows(const UserTable& table) {
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        for (std::size_t row = 0; row < table.row_count(); ++row)
            if (table.has_user(row))
                rows.emplace_back(table.cell(row, col_name), table.cell(row, col_user_key));
        return rows;
    }
};

TEST_P(SaveFault, ShowsTheErrorKeepsTheSavedFilesAndALaterSaveSucceeds) {
    const SaveStep& step = GetParam().step;
    // Steps that fail on a temporary file or a replacement need existing files; the folder step
    // starts with none.
    if (step.saved_before)
        save_earlier();
    PracticeWindow& window = start_program(GetParam().program);
    window.ed_praktijknaam.user_type(u"Nieuwe naam");
    // The database folder is set directly; the asserts below confirm that no dialog was shown and
    // saving is enabled before the fault is armed.
    window.ed_databasenaam.set_text(u"C:\\zorvex");
    window.AdvColumnGrid1.user_edit_cell(2, col_name, u"Klaas");
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_TRUE(window.Button2.enabled());

    // Taken after the edits and before the click, so the comparisons see only what the save did.
    const Snapshot before = files.snapshot();
    // The number of bytes a failing write lets through: 20 for the two disk-full steps, otherwise
    // 0.
    files.partial_write = step.partial;
    // The hook returns the step's status only for its operation on a path containing its target;
    // every other call gets 0 and succeeds.
    files.fault = [&step](FileOp op, std::u16string_view path) {
        return op == step.op && contains(path, step.target) ? step.code : 0u;
    };
    window.Button2.user_click();

    const Messages shown = dialogs.messages();
    // Exactly one message: the error, with no success message shown beside it.
    ASSERT_EQ(shown.size(), 1u) << "one error, and no success message beside it";
    EXPECT_TRUE(contains(shown[0], step.target)) << to_utf8(shown[0]);
    // A failure after the settings replacement leaves just that file changed; any earlier failure
    // leaves the files exactly as they were.
    EXPECT_EQ(changed_files(before, files.snapshot()),
              step.settings_replaced ? paths({settings_path}) : std::set<std::string>{})
        << "no temporary file left, the users file untouched";
    if (step.settings_replaced) {
        EXPECT_EQ(read_text_lines(files, system, settings_path)[0], u"Nieuwe naam");
    }
    EXPECT_FALSE(window.Button2.enabled());
    EXPECT_EQ(window.ed_praktijknaam.text(), u"Nieuwe naam") << "what the user typed stays to be saved again";
    EXPECT_EQ(window.AdvColumnGrid1.cell(2, col_name), u"Klaas");

    // Once the cause is gone the same window saves everything.
    files.fault = nullptr;
    files.partial_write = 0;
    dialogs.clear();
    // Typing a place enables saving again, which the failed save switched off.
    window.ed_plaats.user_type(u"Amersfoort");
    window.Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{saved_message});
    // Compared with the snapshot from before the failed click, so both files now differ from that
    // state whatever the failed attempt left.
    EXPECT_EQ(changed_files(before, files.snapshot()), paths({settings_path, users_path}));
    const Lines settings = read_text_lines(files, system, settings_path);
    ASSERT_EQ(settings.size(), 9u);
    EXPECT_EQ(settings[0], u"Nieuwe naam");
    EXPECT_EQ(settings[3], u"Amersfoort");
    UserTable reread;
    ASSERT_TRUE(read_users_file(platform, users_path, reread));
    EXPECT_EQ(named_rows(reread), named_rows(window.users));
    // The two earlier users plus the one from the grid edit make three; without an earlier save
    // there is only the grid's user.
    EXPECT_EQ(named_rows(reread).size(), step.saved_before ? 3u : 1u);
}

// Parameter names such as Installer_SettingsDiskFullHalfway, so each program and step can be run
// by name.
INSTANTIATE_TEST_SUITE_P(Save, SaveFault, ::testing::ValuesIn(save_cases()), [](const auto& info) {
    return program_name(info.param.program) + "_" + info.param.step.name;
});

// ---------------------------------------------------------------------------------------------------------
// The install button.

enum class Before { nothing, saved, installed };

// The plug-in key under one root: its values and its Actions subkeys; values -1 when the key is absent.
struct PluginKey {
    int values;
    // The number of subkeys under Actions.
    int actions;
};
// absent means the key does not exist; complete means five values and three action subkeys, the
// counts a full registration leaves.
constexpr PluginKey absent{-1, 0}, complete{5, 3};

const std::u16string start_line = u"Start installatie.";
const std::u16string registry_line = u"Registry.";
const std::u16string folder_line = u"Programma map controle.";
// The deploy line names the program folder, so it is built from movra_folder.
const std::u16string deploy_line = u"Programma installatie in " + movra_folder;
const std::u16string done_line = u"installatie succesvol afgerond.";
const std::u16string not_done_line = u"installatie niet volledig afgerond.";
// The progress and log line for a deployed file that could not be placed.
std::u16string not_placed(const std::u16string& target) {
    return u"Bestand niet geplaatst: " + target;
}

struct InstallCase {
    const char* name;
    Before before;
    // Applied after start(), so start-up is unaffected and only the install click meets the
    // arranged state.
    void (*arrange)(MemoryRegistry&, MemoryFileSystem&);
    Lines progress;         // after "Start installatie."
    const char16_t* shown;  // part of the one dialog shown; nullptr when none is
    ui::DialogIcon icon;    // none: a plain message box, as the error guard shows
    bool terminated;
    PluginKey user, machine;  // under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE
    Lines changed;            // every file the action adds or changes
};

// Fails only the given operation on a path ending with ending, so a short file name can pick out
// one target among the deployed files.
std::uint32_t fail_when(FileOp op, std::u16string_view path, FileOp failing, std::u16string_view ending,
                        std::uint32_t code) {
    return op == failing && path.ends_with(ending) ? code : 0u;
}

std::vector<InstallCase> install_cases() {
    using ui::DialogIcon;
    const char16_t* host_missing =
        u"  Zorvex is niet op deze PC geinstalleerd. De koppelapplicatie Zorvex -> Movra kan niet "
        u"geinstalleerd "
        u"worden";
    const char16_t* key_refused =
        u"Niet mogelijk om registersleutel aan te maken! Installatie applicatie wordt "
        u"afgesloten. Neem contact op met Movra ";
    // Each deploy case passes the registry, folder and deploy steps before its own tail.
    const Lines registered = {registry_line, folder_line, deploy_line};
    // Appends a case's own lines to those shared steps.
    const auto deployed_then = [&](Lines tail) {
        Lines lines = registered;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    // A missing host key stops before the registry line and shows an information dialog. A refused
    // key shows an error dialog and ends the application. A refused value or subkey shows a plain
    // message and leaves the registry partly written, as the user and machine counts record.
    return {
        {"HostKeyGone",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) { r.remove_key(RegRoot::current_user, host_key); },
         {},
         host_missing,
         DialogIcon::information,
         false,
         absent,
         absent,
         {}},
        {"HostKeyGoneBeforeAnyInstall",
         Before::nothing,
         [](MemoryRegistry& r, MemoryFileSystem&) { r.remove_key(RegRoot::current_user, host_key); },
         {},
         host_missing,
         DialogIcon::information,
         false,
         absent,
         absent,
         {}},
        {"UserKeyRefused",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) { r.refuse_key(RegRoot::current_user, plugin_key); },
         {},
         key_refused,
         DialogIcon::error,
         true,
         absent,
         absent,
         {}},
        {"MachineKeyRefusedAfterACompleteUserKey",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) { r.refuse_key(RegRoot::local_machine, plugin_key); },
         {registry_line},
         key_refused,
         DialogIcon::error,
         true,
         complete,
         absent,
         {}},
        {"UserValueRefused",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) {
             // Setting Icon under the user root fails after the key exists with one value already
             // written, so the user key is {1, 0}.
             r.refuse_value(RegRoot::current_user, plugin_key, u"Icon");
         },
         {registry_line},
         u"Failed to set data for 'Icon'",
         DialogIcon::none,
         false,
         {1, 0},
         absent,
         {}},
        {"MachineActionValueRefused",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) {
             // The user key is already complete, and the machine key has its five values and all
             // three action subkeys, since the refused value sits under the last one.
             r.refuse_value(RegRoot::local_machine, std::u16string(plugin_key) + u"Actions\\3",
                            u"Paramaction");
         },
         {registry_line},
         u"Failed to set data for 'Paramaction'",
         DialogIcon::none,
         false,
         complete,
         {5, 3},
         {}},
        {"UserActionsKeyRefused",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) {
             // Refusing the user Actions key leaves the five values written before it and no
             // subkeys.
             r.refuse_key(RegRoot::current_user, std::u16string(plugin_key) + u"Actions");
         },
         {registry_line},
         u"Actions",
         DialogIcon::none,
         false,
         {5, 0},
         absent,
         {}},
        {"MachineActionSubkeyRefused",
         Before::installed,
         [](MemoryRegistry& r, MemoryFileSystem&) {
             // Refusing Actions\2 under the machine root leaves one action subkey created before
             // it.
             r.refuse_key(RegRoot::local_machine, std::u16string(plugin_key) + u"Actions\\2");
         },
         {registry_line},
         u"Actions\\2",
         DialogIcon::none,
         false,
         complete,
         {5, 1},
         {}},
        {"ProgramFolderRefused",
         Before::nothing,
         [](MemoryRegistry&, MemoryFileSystem& f) {
             // Every folder creation fails, so the program folder is never made; by then both
             // registry keys are already complete.
             f.fault = [](FileOp op, std::u16string_view) {
                 return op == FileOp::create_folder ? status::access_denied : 0u;
             };
         },
         {registry_line, folder_line},
         u"movra",
         DialogIcon::none,
         false,
         complete,
         complete,
         {}},
        {"InstallFolderRefused",
         Before::saved,
         [](MemoryRegistry&, MemoryFileSystem& f) {
             // Only the install subfolder fails; with Before::saved the program folder already
             // exists from the earlier save.
             f.fault = [](FileOp op, std::u16string_view path) {
                 return fail_when(op, path, FileOp::create_folder, u"install", status::access_denied);
             };
         },
         {registry_line, folder_line},
         u"install",
         DialogIcon::none,
         false,
         complete,
         complete,
         {}},
        {"LinkSourceMissing",
         Before::installed,
         [](MemoryRegistry&, MemoryFileSystem& f) {
             // One source is deleted, so its target keeps the installed version and is left out of
             // changed, while the other two are placed and the log written.
             f.delete_file(u"C:\\setup\\Movra_zorvex_koppelapplicatie.exe");
         },
         deployed_then({not_placed(link_target), not_done_line}),
         nullptr,
         DialogIcon::none,
         false,
         complete,
         complete,
         {icon_target, editor_target, log_path}},
        {"BitmapSourceMissing",
         Before::installed,
         [](MemoryRegistry&, MemoryFileSystem& f) { f.delete_file(u"C:\\setup\\movra.bmp"); },
         deployed_then({not_placed(icon_target), not_done_line}),
         nullptr,
         DialogIcon::none,
         false,
         complete,
         complete,
         {link_target, editor_target, log_path}},
        {"EditorSourceMissing",
         Before::installed,
         [](MemoryRegistry&, MemoryFileSystem& f) {
             f.delete_file(u"C:\\setup\\Movra_praktijkgegevens.exe");
         },
         deployed_then({not_placed(editor_target), not_done_line}),
         nullptr,
         DialogIcon::none,
         false,
         complete,
         complete,
         {link_target, icon_target, log_path}},
        {"LinkApplicationInUse",
         Before::installed,
         [](MemoryRegistry&, MemoryFileSystem& f) {
             // Replacing the link application fails, as when it is in use; its installed version
             // stays, so it is not in changed.
             f.fault = [](FileOp op, std::u16string_view path) {
                 return fail_when(op, path, FileOp::replace_file, u"koppelapplicatie.exe",
                                  status::access_denied);
             };
         },
         deployed_then({not_placed(link_target), not_done_line}),
         nullptr,
         DialogIcon::none,
         false,
         complete,
         complete,
         {icon_target, editor_target, log_path}},
        // A folder of the log's name stands in its way, so the log cannot be created at all.
        {"InstallLogNotCreatable",
         Before::installed,
         [](MemoryRegistry&, MemoryFileSystem& f) { f.add_folder(log_path); },
         deployed_then({done_line}),
         u"install20170227095I5.log",
         DialogIcon::none,
         false,
         complete,
         complete,
         {link_target, icon_target, editor_target}},
    };
}

void PrintTo(const InstallCase& c, std::ostream* out) {
    *out << c.name;
}

class InstallFault : public FaultTest, public ::testing::WithParamInterface<InstallCase> {
  protected:
    // The folder that holds the new versions of the three deployed files.
    const std::u16string setup = u"C:\\setup\\";

    InstallFault() {
        files.add_file(setup + u"Movra_zorvex_koppelapplicatie.exe", "link v2");
        files.add_file(setup + u"movra.bmp", "bitmap v2");
        files.add_file(setup + u"Movra_praktijkgegevens.exe", "editor v2");
    }
    // Builds up in stages: nothing at all; the saved practice files; or those plus an earlier
    // version of each deployed file, the installer's own copy and an earlier log.
    void prepare(Before before) {
        if (before == Before::nothing)
            return;
        save_earlier();
        if (before == Before::saved)
            return;
        files.add_file(link_target, "link v1");
        files.add_file(icon_target, "bitmap v1");
        files.add_file(editor_target, "editor v1");
        // The installer's copy as this very installer placed it: replacing it changes nothing.
        files.add_file(movra_folder + u"install\\movra_install.exe", "installer");
        files.add_file(movra_folder + u"install\\install201702261200I0.log", "{\\rtf1 earlier}");
    }
    // Checks whether the key exists against values >= 0, and only when it exists checks its value
    // count and its number of Actions subkeys.
    void expect_plugin_key(RegRoot root, PluginKey expected) {
        EXPECT_EQ(registry.has_key(root, plugin_key), expected.values >= 0);
        if (expected.values < 0)
            return;
        EXPECT_EQ(registry.values(root, plugin_key).size(), static_cast<std::size_t>(expected.values));
        EXPECT_EQ(registry.subkeys(root, std::u16string(plugin_key) + u"Actions").size(),
                  static_cast<std::size_t>(expected.actions));
    }
};

TEST_P(InstallFault, StopsWhereItFailsAndClaimsNothingItDidNotDo) {
    const InstallCase& c = GetParam();
    // prepare runs before start() so the window loads the earlier state; arrange runs after it so
    // start-up is unaffected.
    prepare(c.before);
    start();
    c.arrange(registry, files);
    ASSERT_TRUE(dialogs.shown.empty());
    const Snapshot before = files.snapshot();
    // Recorded so that a case stopping before the folder step can show the folder was left as it
    // was.
    const bool had_program_folder = files.folder_exists(movra_folder);
    form->inserttoregbtn.user_click();

    if (c.shown) {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const ui::ShownDialog& dialog = dialogs.shown[0];
        EXPECT_TRUE(contains(dialog.text, c.shown)) << to_utf8(dialog.text);
        EXPECT_EQ(dialog.icon, c.icon);
        // Without an icon the dialog must be a plain message box; with one, a message dialog
        // offering OK and Cancel.
        if (c.icon == ui::DialogIcon::none) {
            EXPECT_EQ(dialog.kind, ui::ShownDialog::Kind::message);
        } else {
            EXPECT_EQ(dialog.kind, ui::ShownDialog::Kind::message_dialog);
            EXPECT_EQ(dialog.buttons, (std::vector{ui::DialogButton::ok, ui::DialogButton::cancel}));
        }
    } else {
        EXPECT_TRUE(dialogs.shown.empty());
    }
    EXPECT_EQ(application.terminated(), c.terminated);

    // The start line leads every progress list; each case holds only what follows it.
    Lines progress_expected{start_line};
    progress_expected.insert(progress_expected.end(), c.progress.begin(), c.progress.end());
    EXPECT_EQ(progress->Memo1.lines(), progress_expected);
    // Only a run that placed every file calls the link application installed.
    const bool complete = !c.progress.empty() && c.progress.back() == done_line;
    EXPECT_EQ(form->inserttoregbtn.text(),
              complete ? u"Koppelapplicatie is geinstalleerd" : u"Installeer koppelapplicatie Movra");
    // The log ends as the progress window does about files that were not placed; a complete run's log ends
    // with the report.
    if (!c.progress.empty() && c.progress.back() == not_done_line) {
        // The lines after the deploy line, which are the not-placed lines and the closing line,
        // must also be the report's last paragraphs in the same order.
        const auto deployed = std::find(c.progress.begin(), c.progress.end(), deploy_line);
        const Lines shortfall(deployed + 1, c.progress.end());
        const auto& logged = report->RichEdit1.paragraphs();
        ASSERT_GE(logged.size(), shortfall.size());
        EXPECT_EQ(Lines(logged.end() - static_cast<std::ptrdiff_t>(shortfall.size()), logged.end()),
                  shortfall);
        // The log is RTF, so the closing line is searched for with its paragraph mark.
        EXPECT_NE(files.contents(log_path).find("installatie niet volledig afgerond.\\par"),
                  std::string::npos);
    } else if (complete) {
        EXPECT_EQ(report->RichEdit1.paragraphs().back(), u"\tMovra bronbestanden   \tC:\\setup");
    }

    expect_plugin_key(RegRoot::current_user, c.user);
    expect_plugin_key(RegRoot::local_machine, c.machine);
    // A case that stops before the folder step must not have created the program folder.
    if (std::find(c.progress.begin(), c.progress.end(), folder_line) == c.progress.end()) {
        EXPECT_EQ(files.folder_exists(movra_folder), had_program_folder) << "no folder before its step";
    }

    const Snapshot after = files.snapshot();
    // The changed set must match exactly, so practice files and installed versions of files that
    // were not placed stay byte for byte.
    EXPECT_EQ(changed_files(before, after), paths(c.changed)) << "the practice files and old versions stay";
    const std::set<std::string> changed = paths(c.changed);
    // Each target that was placed must hold exactly its source's bytes.
    for (const Deployment& file : deployed_files(form->context)) {
        if (changed.count(to_utf8(normalise_path(file.target)))) {
            EXPECT_EQ(files.contents(file.target), files.contents(file.source)) << to_utf8(file.target);
        }
    }
    // A log that was written starts as RTF.
    if (changed.count(to_utf8(normalise_path(log_path)))) {
        EXPECT_TRUE(files.contents(log_path).starts_with("{\\rtf1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Install, InstallFault, ::testing::ValuesIn(install_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Putting the deployed files in place: started from the program folder itself, or with copies and
// replacements that fail. The installed version of a file stays byte for byte unless the new one is
// placed whole, and no temporary file is left.

struct DeployCase {
    const char* name;
    const char16_t* program;  // where the installer runs from; its folder holds the three sources
    // With failing_path nullptr the hook returns 0 for everything, so this value does not matter
    // in those cases.
    FileOp failing;
    const char16_t* failing_path;  // the failing call's path holds this; nullptr: nothing fails
    std::uint32_t code;
    std::size_t partial;               // bytes of a failing copy that reach the temporary file
    Lines progress;                    // after "Programma installatie in ..."
    std::string link, bitmap, editor;  // the installed files afterwards
};

std::vector<DeployCase> deploy_cases() {
    // A source folder apart from the program folder, so every file is copied over an installed
    // one.
    const char16_t* from_setup = u"C:\\setup\\movra_install.exe";
    // The README's way: the three new files unpacked beside the installed link application.
    const char16_t* from_program_folder = u"C:\\Program Files (x86)\\movra\\movra_install.exe";
    // The program folder spelled in other letter case; it expects the same result as the exact
    // spelling.
    const char16_t* in_other_letter_case = u"c:\\PROGRAM FILES (X86)\\Movra\\movra_install.exe";
    // The operation named in cases where nothing fails.
    const FileOp none = FileOp::identify_file;
    // From the program folder, the link and bitmap sources are the installed files themselves, so
    // they stay at v1. The editor's source lies outside its install subfolder, so it becomes v2.
    return {
        {"FromTheProgramFolder",
         from_program_folder,
         none,
         nullptr,
         0,
         0,
         {done_line},
         "link v1",
         "bitmap v1",
         "editor v2"},
        {"FromTheProgramFolderInOtherLetterCase",
         in_other_letter_case,
         none,
         nullptr,
         0,
         0,
         {done_line},
         "link v1",
         "bitmap v1",
         "editor v2"},
        // Not known to be the same file: copied beside itself and moved over itself, still whole.
        {"FromTheProgramFolderWithoutIdentity",
         from_program_folder,
         FileOp::identify_file,
         u"movra",
         status::access_denied,
         0,
         {done_line},
         "link v1",
         "bitmap v1",
         "editor v2"},
        {"LinkCopyDiskFullHalfway",
         from_setup,
         FileOp::copy_file,
         u"koppelapplicatie.exe",
         status::disk_full,
         3,
         {not_placed(link_target), not_done_line},
         "link v1",
         "bitmap v2",
         "editor v2"},
        {"BitmapCopyRefused",
         from_setup,
         FileOp::copy_file,
         u"movra.bmp",
         status::access_denied,
         0,
         {not_placed(icon_target), not_done_line},
         "link v2",
         "bitmap v1",
         "editor v2"},
        {"LinkApplicationRunning",
         from_setup,
         FileOp::replace_file,
         u"koppelapplicatie.exe",
         status::access_denied,
         0,
         {not_placed(link_target), not_done_line},
         "link v1",
         "bitmap v2",
         "editor v2"},
        {"EditorReplaceRefused",
         from_setup,
         FileOp::replace_file,
         u"Movra_praktijkgegevens.exe",
         status::sharing_violation,
         0,
         {not_placed(editor_target), not_done_line},
         "link v2",
         "bitmap v2",
         "editor v1"},
        {"IdentityUnknown",
         from_setup,
         FileOp::identify_file,
         u"",
         status::access_denied,
         0,
         {done_line},
         "link v2",
         "bitmap v2",
         "editor v2"},
    };
}

void PrintTo(const DeployCase& c, std::ostream* out) {
    *out << c.name;
}

class DeployFault : public FaultTest, public ::testing::WithParamInterface<DeployCase> {};

TEST_P(DeployFault, KeepsTheInstalledFileUnlessTheNewOneIsPlacedWhole) {
    const DeployCase& c = GetParam();
    save_earlier();
    // The installer's own path decides the source folder that the three new files are read from.
    system.program = c.program;
    // A file is added at the installer's path only when none is there.
    if (!files.file_exists(system.program))
        files.add_file(system.program, "installer");
    const std::u16string source_folder = folder_part(system.program);
    // An earlier install; the new sources beside the installer, which may be those very files.
    files.add_file(link_target, "link v1");
    files.add_file(icon_target, "bitmap v1");
    files.add_file(editor_target, "editor v1");
    // When the installer runs from the program folder, the link and bitmap at source_folder are
    // the v1 files just added. New v2 sources are written only when nothing is at that path, so
    // the installed versions are not overwritten.
    if (!files.file_exists(source_folder + u"Movra_zorvex_koppelapplicatie.exe")) {
        files.add_file(source_folder + u"Movra_zorvex_koppelapplicatie.exe", "link v2");
        files.add_file(source_folder + u"movra.bmp", "bitmap v2");
    }
    // The editor source is added in every case, because its target lies in the install subfolder
    // and not beside its source.
    files.add_file(source_folder + u"Movra_praktijkgegevens.exe", "editor v2");
    // The form starts before the faults are armed, so start-up reads are unaffected.
    start();
    files.partial_write = c.partial;
    // With failing_path null the hook never fails; otherwise it fails the chosen operation on any
    // path containing failing_path.
    files.fault = [&c](FileOp op, std::u16string_view path) {
        return c.failing_path && op == c.failing && contains(path, c.failing_path) ? c.code : 0u;
    };
    form->inserttoregbtn.user_click();

    // Deployment failures show no dialog; they appear only as progress lines.
    EXPECT_TRUE(dialogs.shown.empty());
    Lines expected{start_line, registry_line, folder_line, deploy_line};
    expected.insert(expected.end(), c.progress.begin(), c.progress.end());
    EXPECT_EQ(progress->Memo1.lines(), expected);
    EXPECT_EQ(files.contents(link_target), c.link);
    EXPECT_EQ(files.contents(icon_target), c.bitmap);
    EXPECT_EQ(files.contents(editor_target), c.editor);
    // A temporary copy ends in .NEW; none may remain, whether the placement succeeded or failed.
    for (const auto& [path, bytes] : files.snapshot())
        EXPECT_FALSE(path.ends_with(u".NEW")) << "temporary file left: " << to_utf8(path);
    // Registration completes in every deploy case and stores the quoted path of the link
    // application in the program folder.
    EXPECT_EQ(read_registered_command(registry, form->context),
              u"\"" + movra_folder + u"Movra_zorvex_koppelapplicatie.exe\"");
    EXPECT_TRUE(files.file_exists(log_path));
}

INSTANTIATE_TEST_SUITE_P(Deploy, DeployFault, ::testing::ValuesIn(deploy_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// The temporary folder, which only the report shows: start-up never stops for it.

struct TempCase {
    const char* name;
    Program program;
    const char16_t* reported;   // what the system gives as the temporary path
    const char16_t* long_form;  // the long form of that path; nullptr when asking for it fails
    // The status the long-path query returns when long_form is nullptr.
    std::uint32_t failure;
    // The expected context.temppad: the long form when the query succeeds, otherwise the reported
    // path unchanged.
    const char16_t* temppad;
};

// The short name ROOT~1 is expected as root_user; both missing-folder cases keep the path exactly
// as reported.
const TempCase temp_cases[] = {
    {"ShortNamesBecomeLong", Program::installer, u"C:\\users\\ROOT~1\\Temp\\",
     u"C:\\users\\root_user\\Temp\\", 0, u"C:\\users\\root_user\\Temp\\"},
    {"MissingFolder", Program::installer, u"C:\\missing\\", nullptr, status::file_not_found,
     u"C:\\missing\\"},
    {"MissingParentFolder", Program::installer, u"C:\\gone\\TEMP~1\\", nullptr, status::path_not_found,
     u"C:\\gone\\TEMP~1\\"},
    {"MissingFolder", Program::editor, u"C:\\missing\\", nullptr, status::file_not_found, u"C:\\missing\\"},
};

void PrintTo(const TempCase& c, std::ostream* out) {
    *out << program_name(c.program) << " " << c.name;
}

class TempFolder : public FaultTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(TempFolder, StartsWithTheGreenBannerAndTheSavedData) {
    const TempCase& c = GetParam();
    save_earlier();
    system.temp = c.reported;
    // Only a succeeding query gets a long form; in the failing cases the path has no entry in
    // long_forms.
    if (c.long_form) {
        system.long_forms[c.reported] = c.long_form;
    }
    system.long_path_failure = c.failure;
    PracticeWindow& window = start_program(c.program);

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window.Panel1.text(), u"  Zorvex geinstalleerd op deze pc");
    EXPECT_EQ(window.Panel4.color(), ui::colors::green);
    EXPECT_EQ(window.ed_praktijknaam.text(), u"De Linde");
    EXPECT_EQ(window.AdvColumnGrid1.cell(1, col_name), u"Piet");
    EXPECT_EQ(window.context.temppad, c.temppad);
    // Only the installer has the install button and the report window.
    if (c.program == Program::installer) {
        EXPECT_TRUE(form->inserttoregbtn.enabled());
        // Opens the report, whose paragraphs must then include the temporary-folder line with the
        // path start-up settled on.
        form->StaticText1Click();
        const Lines& report_lines = report->RichEdit1.paragraphs();
        EXPECT_NE(std::find(report_lines.begin(), report_lines.end(),
                            u"\tWindows tempmap \t" + std::u16string(c.temppad)),
                  report_lines.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Start, TempFolder, ::testing::ValuesIn(temp_cases), [](const auto& info) {
    return program_name(info.param.program) + "_" + info.param.name;
});

// ---------------------------------------------------------------------------------------------------------
// Start-up.

struct StartCase {
    const char* name;
    Program program;
    void (*arrange)(MemoryRegistry&, MemoryFileSystem&);
    const char16_t* shown;  // part of the one message; nullptr when none is shown
    bool banner;            // the host check ran and set the green banner
    bool practice_loaded;
    bool users_loaded;
};

// ProgramFilesDir is stored as a DWORD instead of text; start-up must name the value in its
// message and stop before the host check.
void program_files_dir_as_dword(MemoryRegistry& r, MemoryFileSystem&) {
    r.set_dword(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"ProgramFilesDir",
                7);
}
// The value is stored with a type that is not text, though its bytes spell a drive; it is refused
// just as the DWORD case is.
void program_files_dir_as_binary(MemoryRegistry& r, MemoryFileSystem&) {
    r.set_value(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"ProgramFilesDir",
                3, {'C', 0, ':', 0});
}
void command_as_dword(MemoryRegistry& r, MemoryFileSystem&) {
    // The link application's command is stored as a number, under the machine's plug-in key.
    r.set_dword(RegRoot::local_machine, plugin_key, u"Command", 1);
}
void command_as_multi_sz(MemoryRegistry& r, MemoryFileSystem&) {
    // Text bytes stored under a different value type; the expected message names 'Command'.
    r.set_value(RegRoot::local_machine, plugin_key, u"Command", 7, registry_string_bytes(u"C:\\x.exe"));
}
// Only reading the settings file fails, with a sharing violation; every other call succeeds.
void settings_unreadable(MemoryRegistry&, MemoryFileSystem& f) {
    f.fault = [](FileOp op, std::u16string_view path) {
        return fail_when(op, path, FileOp::read_file, u"Movra_koppelapplicatie.ini",
                         status::sharing_violation);
    };
}
void users_unreadable(MemoryRegistry&, MemoryFileSystem& f) {
    f.fault = [](FileOp op, std::u16string_view path) {
        return fail_when(op, path, FileOp::read_file, u"Movra_users.ini", status::sharing_violation);
    };
}

// The expected state follows start-up order. A bad registry value gives no banner and loads
// nothing. An unreadable settings file comes after the banner, so the banner shows but nothing is
// loaded. An unreadable users file comes after the practice data, so the practice loads but not
// the users.
const StartCase start_cases[] = {
    {"ProgramFilesDirDword", Program::installer, program_files_dir_as_dword, u"'ProgramFilesDir'", false,
     false, false},
    {"ProgramFilesDirBinary", Program::installer, program_files_dir_as_binary, u"'ProgramFilesDir'", false,
     false, false},
    {"CommandDword", Program::installer, command_as_dword, u"'Command'", false, false, false},
    {"CommandMultiSz", Program::installer, command_as_multi_sz, u"'Command'", false, false, false},
    {"SettingsUnreadable", Program::installer, settings_unreadable, u"Movra_koppelapplicatie.ini", true,
     false, false},
    {"UsersUnreadable", Program::installer, users_unreadable, u"Movra_users.ini", true, true, false},
    {"ProgramFilesDirDword", Program::editor, program_files_dir_as_dword, u"'ProgramFilesDir'", false, false,
     false},
    // The editor reads the registered command as the installer does.
    {"CommandDword", Program::editor, command_as_dword, u"'Command'", false, false, false},
    {"SettingsUnreadable", Program::editor, settings_unreadable, u"Movra_koppelapplicatie.ini", true, false,
     false},
    {"UsersUnreadable", Program::editor, users_unreadable, u"Movra_users.ini", true, true, false},
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << program_name(c.program) << " " << c.name;
}

class StartFault : public FaultTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFault, ShowsTheErrorAndLoadsOnlyWhatCameBeforeIt) {
    const StartCase& c = GetParam();
    // An earlier save provides the data for the loads that do run.
    save_earlier();
    c.arrange(registry, files);
    // Start-up must write nothing, even when it fails.
    const Snapshot before = files.snapshot();
    PracticeWindow& window = start_program(c.program);

    if (c.shown) {
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(contains(dialogs.messages()[0], c.shown)) << to_utf8(dialogs.messages()[0]);
    } else {
        EXPECT_TRUE(dialogs.shown.empty());
    }
    EXPECT_EQ(window.Panel1.text(),
              c.banner ? u"  Zorvex geinstalleerd op deze pc" : u"   Zorvex ----- Movra");
    if (c.program == Program::installer) {
        EXPECT_EQ(form->inserttoregbtn.enabled(), c.banner);
    }
    // The installer's name field starts with a placeholder text and the editor's starts empty;
    // that text stays when the practice file is not loaded.
    const std::u16string untouched_name = c.program == Program::installer ? u"Naam van de praktijk" : u"";
    EXPECT_EQ(window.ed_praktijknaam.text(), c.practice_loaded ? u"De Linde" : untouched_name);
    EXPECT_EQ(window.Button2.enabled(), c.practice_loaded) << "only a loaded practice name enables saving";
    EXPECT_EQ(window.AdvColumnGrid1.cell(1, col_name), c.users_loaded ? u"Piet" : u"");
    EXPECT_EQ(window.AdvColumnGrid1.cell(1, col_mark), c.users_loaded ? u"x" : u"");
    // No file is added, removed or changed, whichever step failed.
    EXPECT_EQ(changed_files(before, files.snapshot()), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Start, StartFault, ::testing::ValuesIn(start_cases), [](const auto& info) {
    return program_name(info.param.program) + "_" + info.param.name;
});

// ---------------------------------------------------------------------------------------------------------
// Practice text the code page cannot hold: refused like the other checks of the save, so that nothing is
// written as question marks.

class UnstorableText : public FaultTest, public ::testing::WithParamInterface<Program> {};

// The practice name's é and € are in the code page and are saved. The Greek and CJK place and the
// emoji telephone are not, so each field gets its own line listing its characters separated by
// spaces.
TEST_P(UnstorableText, SaveIsRefusedNamingTheFieldAndItsCharacters) {
    save_earlier();
    PracticeWindow& window = start_program(GetParam());
    window.ed_praktijknaam.user_type(u"Caf\u00e9 \u20ac");  // in the code page
    window.ed_plaats.user_type(u"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b");
    window.ed_telefoon.user_type(u"030 \U0001F4DE");
    const Snapshot before = files.snapshot();
    window.Button2.user_click();

    EXPECT_EQ(
        dialogs.messages(),
        Messages{u"Plaats bevat tekens die niet kunnen worden opgeslagen: \u0395 \u03bb \u03ad \u03bd \u03b7 "
                 u"\u738b\r\nTelefoon bevat tekens die niet kunnen worden opgeslagen: \U0001F4DE"});
    // The refusal is a plain message box, like the save's other checks.
    EXPECT_EQ(dialogs.shown.back().kind, ui::ShownDialog::Kind::message);
    EXPECT_EQ(changed_files(before, files.snapshot()), std::set<std::string>{});
    // The refused save switches saving off; typing below enables it again.
    EXPECT_FALSE(window.Button2.enabled());
    EXPECT_EQ(window.ed_plaats.text(), u"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b") << "kept to be corrected";

    // The retry replaces only the two refused fields; the name with é and € is then written
    // unchanged.
    dialogs.clear();
    window.ed_plaats.user_type(u"Eleni");
    window.ed_telefoon.user_type(u"030");
    window.Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{saved_message});
    EXPECT_EQ(read_text_lines(files, system, settings_path)[0], u"Caf\u00e9 \u20ac");
}

// The database folder is set directly and saving is enabled by hand. The folder exists and holds
// .DAT files, yet the one message names its character and no settings file is created.
TEST_P(UnstorableText, DatabaseFolderIsNamedToo) {
    PracticeWindow& window = start_program(GetParam());
    window.ed_praktijknaam.user_type(u"De Linde");
    files.add_folder(u"C:\\\u738b");
    for (const char16_t* name : {u"a.DAT", u"b.DAT", u"c.DAT", u"d.DAT", u"e.DAT"})
        files.add_file(std::u16string(u"C:\\\u738b\\") + name, "db");
    window.ed_databasenaam.set_text(u"C:\\\u738b");
    window.Button2.set_enabled(true);
    window.Button2.user_click();
    EXPECT_EQ(dialogs.messages(),
              Messages{u"Zorvex database bevat tekens die niet kunnen worden opgeslagen: \u738b"});
    EXPECT_FALSE(files.file_exists(settings_path));
}

// Both programs run each unstorable-text test, named Installer and Editor.
INSTANTIATE_TEST_SUITE_P(Save, UnstorableText, ::testing::Values(Program::installer, Program::editor),
                         [](const auto& info) { return program_name(info.param); });

}  // namespace
}  // namespace movra
