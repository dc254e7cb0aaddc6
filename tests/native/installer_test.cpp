// The install action's main path, the report window, the folder choosers and the help link of the installer.
// The install action's faults have their table in fault_injection_test.cpp; a log cut short by a full disk
// stays here, as the partial file it leaves is no row of that table.
#include "core/deployment.h"
#include "core/plugin_registration.h"
#include "main_window_fixture.h"
#include "platform/errors.h"
#include "platform/text_file.h"

namespace movra {
namespace {

// The registration key the install writes under both roots. It ends in a separator, so "Actions"
// can be appended directly to reach the subkey holding the three action entries.
constexpr std::u16string_view plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\";
const std::u16string setup = u"C:\\setup\\";
const std::u16string link_target = std::u16string(program_folder) + u"\\Movra_zorvex_koppelapplicatie.exe";
const std::u16string icon_target = std::u16string(program_folder) + u"movra.bmp";
const std::u16string editor_target =
    std::u16string(program_folder) + u"\\install\\Movra_praktijkgegevens.exe";
// The log name is compared as one whole string. If the install names its log differently, this
// constant must change with it.
const std::u16string log_path = std::u16string(program_folder) + u"\\install\\install20170227095I5.log";

// Adds three source files under the setup folder to the main-window fixture. The report's last
// line names that folder as the source of the install.
class InstallerTest : public MainWindowTest {
  protected:
    // Each source file gets distinct contents, so reading a target back shows which source was
    // copied there. For example, "link v2" at link_target proves the link application came from
    // the setup folder.
    InstallerTest() {
        files.add_file(setup + u"Movra_zorvex_koppelapplicatie.exe", "link v2");
        files.add_file(setup + u"movra.bmp", "bitmap");
        files.add_file(setup + u"Movra_praktijkgegevens.exe", "editor");
    }
    // The progress window's memo holds one line per install step, in order. The last line is the
    // success line only when the whole action got that far.
    const std::vector<std::u16string>& progress_lines() { return progress->Memo1.lines(); }
    // The same user click the modal tests send while a dialog is up. A click the window refuses
    // simply does nothing here.
    void install() { form->inserttoregbtn.user_click(); }
};

TEST_F(InstallerTest, FirstInstallRegistersDeploysAndLogs) {
    start();
    install();
    EXPECT_EQ(progress_lines(),
              (std::vector<std::u16string>{u"Start installatie.", u"Registry.", u"Programma map controle.",
                                           u"Programma installatie in C:\\Program Files (x86)\\movra\\",
                                           u"installatie succesvol afgerond."}));
    // The progress window stays up after a successful install. Only its Afsluiten button ends the
    // program.
    EXPECT_TRUE(progress->visible());
    EXPECT_FALSE(report->visible()) << "the report is built, not shown";
    // The same registration is written under both roots: five values on the key and three subkeys
    // under Actions.
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine}) {
        EXPECT_EQ(registry.values(root, plugin_key).size(), 5u);
        EXPECT_EQ(registry.subkeys(root, std::u16string(plugin_key) + u"Actions").size(), 3u);
    }
    EXPECT_EQ(files.contents(link_target), "link v2");
    EXPECT_EQ(files.contents(icon_target), "bitmap");
    EXPECT_EQ(files.contents(editor_target), "editor");
    // After success the button changes its text but stays enabled. A second install can run from
    // it, which the second-install test relies on.
    EXPECT_EQ(form->inserttoregbtn.text(), u"Koppelapplicatie is geinstalleerd");
    EXPECT_TRUE(form->inserttoregbtn.enabled());
    // The success path puts its outcome in the progress lines, not in a box.
    EXPECT_TRUE(dialogs.shown.empty());

    // The log is written as RTF with the report's tab stops, font and size. The row naming the
    // deployed link application must appear in the body.
    const std::string log = files.contents(log_path);
    EXPECT_TRUE(log.starts_with("{\\rtf1")) << log.substr(0, 40);
    EXPECT_NE(log.find("\\tx400\\tx4000"), std::string::npos);
    EXPECT_NE(log.find("Tahoma"), std::string::npos);
    EXPECT_NE(log.find("\\fs16"), std::string::npos);
    EXPECT_NE(log.find("\\tab Movra programma      \\tab Movra_zorvex_koppelapplicatie.exe\\par"),
              std::string::npos);
    // The report text is filled even though its window stays hidden, so its first paragraph can be
    // checked here.
    EXPECT_EQ(report->RichEdit1.paragraphs().front(), u"   Koppelapplicatie Zorvex - Movra");
}

// The practice data is saved first and its two files are captured as bytes. An install that
// rewrote either file, even with equal text, would fail the comparison.
TEST_F(InstallerTest, InstallLeavesTheSavedPracticeFilesAlone) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    type_users({u"Jan"});
    form->Button2.user_click();
    const std::string settings = files.contents(form->context.inifile),
                      users = files.contents(form->context.usersfile);
    install();
    EXPECT_EQ(files.contents(form->context.inifile), settings);
    EXPECT_EQ(files.contents(form->context.usersfile), users);
}

// Only writes to a path ending in ".log" fail; every other operation returns 0, meaning no fault.
// The install still reaches its success line and deploys the editor, so the failed log costs one
// box and undoes nothing else.
TEST_F(InstallerTest, LogThatCannotBeWrittenIsShownAfterEverythingElse) {
    start();
    files.fault = [](FileOp op, std::u16string_view path) {
        return op == FileOp::write_file && path.ends_with(u".log") ? status::disk_full : 0u;
    };
    install();
    // Exactly one box, for the log. No other step raised one.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(progress_lines().back(), u"installatie succesvol afgerond.");
    EXPECT_EQ(files.contents(editor_target), "editor");
}

// Afsluiten is the progress window's Button1, and it ends the whole application, not just its
// window.
TEST_F(InstallerTest, AfsluitenEndsTheInstaller) {
    start();
    install();
    progress->Button1.user_click();
    EXPECT_TRUE(application.terminated());
}

// Whichever window owns a box or a chooser, no window of the installer takes input while it shows: the
// install button, the save button, a grid cell, Afsluiten. Afterwards each works again.
struct ModalCase {
    // The suffix of the generated test name.
    const char* name;
    // The kind of dialog the case expects open() to raise.
    ui::ShownDialog::Kind kind;
    // The name of the window the application reports as modal owner while the dialog shows, or
    // "none" if there is no owner.
    const char* owner;
};

// open() raises exactly one dialog of the given kind through the control a user would use.
class InstallerWhileADialogShows : public InstallerTest, public ::testing::WithParamInterface<ModalCase> {
  protected:
    void open(ui::ShownDialog::Kind kind) {
        switch (kind) {
            case ui::ShownDialog::Kind::message_dialog:
                // The host removed after start-up (the first install's registration made its key under
                // HKEY_LOCAL_MACHINE): the install action's box, over the progress window.
                for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine})
                    registry.remove_key(root, host_key);
                install();
                return;
            case ui::ShownDialog::Kind::message:
                // The practice name was typed before open() runs and the default database folder
                // holds the host's files. The save therefore succeeds and raises its message.
                form->Button2.user_click();
                return;
            case ui::ShownDialog::Kind::select_directory:
                // The program folder field opens the select-directory chooser; the database field
                // opens the folder browser.
                form->ed_progmap.user_click();
                return;
            case ui::ShownDialog::Kind::browse_for_folder:
                form->ed_databasenaam.user_click();
                return;
        }
    }
};

TEST_P(InstallerWhileADialogShows, NoWindowTakesInputAndAfterwardsEachWorksAgain) {
    start();
    install();  // the progress window is up, and active
    if (GetParam().kind != ui::ShownDialog::Kind::message_dialog)
        application.activate(*form, &*progress);  // back to the main window for its own dialogs
    form->ed_praktijknaam.user_type(u"De Linde");
    // Clears the dialogs from start-up and from the install above, so shown holds only the dialog
    // open() raises.
    dialogs.clear();

    std::vector<bool> enabled;
    std::string owner;
    std::size_t dialogs_while = 0;
    std::vector<std::u16string> progress_while;
    bool saved_before = false;
    // The hook runs while the dialog is up. It clears itself first, so a dialog raised by one of
    // the clicks below would not run it again.
    dialogs.while_shown = [&](const ui::ShownDialog&) {
        dialogs.while_shown = nullptr;
        // Recorded in the order main, report, progress, matching the message on the later check.
        for (const ui::Form* window : std::initializer_list<const ui::Form*>{&*form, &*report, &*progress})
            enabled.push_back(window->enabled());
        owner = application.modal_owner() ? application.modal_owner()->name() : "none";
        progress_while = progress_lines();
        // Captured before the clicks, so any file a refused save might write would show as a
        // change.
        saved_before = saved();
        // Each of these inputs would leave a trace if it got through: another dialog, new progress
        // lines, a filled cell, termination or a changed saved state.
        form->inserttoregbtn.user_click();
        form->Button2.user_click();
        form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
        progress->Button1.user_click();
        // Counted after the attempts, so a second dialog from any of them would make this 2.
        dialogs_while = dialogs.shown.size();
    };
    open(GetParam().kind);
    // An ASSERT, because shown[0] is read next.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, GetParam().kind);
    EXPECT_EQ(owner, GetParam().owner);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false})) << "main, report, progress";
    EXPECT_EQ(dialogs_while, 1u) << "no second dialog over the first";
    EXPECT_EQ(progress_lines(), progress_while) << "no install ran inside the first";
    EXPECT_EQ(cell(0, col_name), u"");
    EXPECT_FALSE(application.terminated());
    EXPECT_EQ(saved(), saved_before) << "no save ran behind the dialog";

    // Once the dialog closes, every window takes input again. The grid edit and Afsluiten below
    // prove it.
    EXPECT_TRUE(form->enabled() && report->enabled() && progress->enabled());
    form->AdvColumnGrid1.user_edit_cell(0, col_name, u"Jan");
    EXPECT_EQ(cell(0, col_name), u"Jan") << "the main window works again";
    progress->Button1.user_click();
    EXPECT_TRUE(application.terminated()) << "Afsluiten works again";
}

// The install box belongs to the progress window (Form3) because the install left that window
// active. The other cases activated the main window first, so Form1 owns their dialogs.
INSTANTIATE_TEST_SUITE_P(
    EveryDialog, InstallerWhileADialogShows,
    ::testing::Values(ModalCase{"InstallBox", ui::ShownDialog::Kind::message_dialog, "Form3"},
                      ModalCase{"SaveBox", ui::ShownDialog::Kind::message, "Form1"},
                      ModalCase{"ProgramFolderDialog", ui::ShownDialog::Kind::select_directory, "Form1"},
                      ModalCase{"DatabaseFolderBrowser", ui::ShownDialog::Kind::browse_for_folder, "Form1"}),
    [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// Checks the report control's properties right after start-up, without building a report.
TEST_F(InstallerTest, ReportControlIsEditableWrappedWithoutScrollBarsInTahomaEightPointsAnsi) {
    start();
    const ui::RichEdit& text = report->RichEdit1;
    EXPECT_FALSE(text.read_only);
    EXPECT_TRUE(text.word_wrap);
    EXPECT_EQ(text.scroll_bars, ui::RichEdit::ScrollBars::none);
    EXPECT_EQ(text.font(), (ui::Font{.name = u"Tahoma",
                                     .height = ui::font_height_for_points(8),
                                     .charset = ui::charsets::ansi}));
}

// The report walks past empty rows since the save keeps every named row: both agree on the users.
TEST_F(InstallerTest, ReportListsANamedRowBelowAnEmptyOne) {
    // StaticText1 builds the report from the grid as it stands, without a save.
    start();
    type_users({u"Jan", u"", u"Piet"});
    form->StaticText1.user_click();
    const auto& lines = report->RichEdit1.paragraphs();
    const auto jan =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with(u"\tJan ;"); });
    ASSERT_NE(jan, lines.end());
    // Both ASSERTs guard the dereference of jan + 1 below.
    ASSERT_NE(jan + 1, lines.end());
    EXPECT_TRUE((jan + 1)->starts_with(u"\tPiet ;")) << "the empty row between them is not listed";
}

// Either information control builds the report and shows it. The second build must reflect the
// field's new value.
TEST_F(InstallerTest, InformationControlsBuildAndShowTheReport) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    type_users({u"Jan"});
    form->StaticText1.user_click();
    EXPECT_TRUE(report->visible());
    const auto first = report->RichEdit1.paragraphs();
    // Tab stops in points. Paragraph 6 is the practice-name line.
    EXPECT_EQ(report->RichEdit1.tab_stops_points(), (std::vector<int>{20, 200}));
    EXPECT_EQ(first[6], u"\tPraktijknaam\tDe Linde");
    // The source folder appears without the trailing separator that the setup constant carries.
    EXPECT_EQ(first.back(), u"\tMovra bronbestanden   \tC:\\setup");

    application.activate(*form, &*report);  // back to the main window: start-up runs again
    form->ed_praktijknaam.user_type(u"Other");
    // StaticText2 rebuilds the report just as StaticText1 does, so the paragraphs change with the
    // typed name.
    form->StaticText2.user_click();
    EXPECT_NE(report->RichEdit1.paragraphs(), first);
    EXPECT_EQ(report->RichEdit1.paragraphs()[6], u"\tPraktijknaam\tOther");
}

// Each case gives the chooser's answer and every path the context must hold afterwards. A nullopt
// answer is a cancel.
TEST_F(InstallerTest, ProgramFolderChooserDerivesEveryPath) {
    struct Case {
        std::optional<std::u16string> chosen;
        std::u16string progpad, movra_loc, commandpad, iconpad, inifile;
    };
    const std::u16string pf = u"C:\\Program Files (x86)";
    const Case cases[] = {
        // Cancel keeps the folder of the start-up.
        {std::nullopt, pf, pf + u"\\movra\\", pf + u"\\movra\\Movra_zorvex_koppelapplicatie.exe",
         pf + u"\\movra\\movra.bmp", pf + u"\\movra\\\\Movra_koppelapplicatie.ini"},
        {u"C:\\Programs", u"C:\\Programs", u"C:\\Programs\\movra\\",
         u"C:\\Programs\\movra\\Movra_zorvex_koppelapplicatie.exe", u"C:\\Programs\\movra\\movra.bmp",
         u"C:\\Programs\\movra\\\\Movra_koppelapplicatie.ini"},
        {u"C:\\Programs\\Movra", u"C:\\Programs\\Movra", u"C:\\Programs\\Movra\\movra\\",
         u"C:\\Programs\\Movra\\movra\\Movra_zorvex_koppelapplicatie.exe",
         u"C:\\Programs\\Movra\\movra\\movra.bmp",
         u"C:\\Programs\\Movra\\movra\\\\Movra_koppelapplicatie.ini"},
        {u"D:\\movradata\\x", u"D:\\movradata\\x", u"D:\\movradata\\x",
         u"D:\\movradata\\x\\Movra_zorvex_koppelapplicatie.exe", u"D:\\movradata\\x\\movra.bmp",
         u"D:\\movradata\\x\\Movra_koppelapplicatie.ini"},
    };
    start();
    for (const auto& c : cases) {
        dialogs.folder_answers = {c.chosen};
        // Disabled before each click and checked afterwards: a program-folder choice is not a
        // change to save.
        form->Button2.set_enabled(false);
        form->ed_progmap.user_click();
        EXPECT_EQ(dialogs.shown.back().kind, ui::ShownDialog::Kind::select_directory);
        // The context's program path, its start path and the field text all take the chosen
        // folder.
        EXPECT_EQ(form->context.progpad, c.progpad);
        EXPECT_EQ(form->context.startpad, c.progpad);
        EXPECT_EQ(form->ed_progmap.text(), c.progpad);
        EXPECT_EQ(form->context.movra_loc, c.movra_loc);
        EXPECT_EQ(form->context.commandpad, c.commandpad);
        EXPECT_EQ(form->context.iconpad, c.iconpad);
        EXPECT_EQ(form->context.inifile, c.inifile);
        EXPECT_FALSE(form->Button2.enabled());
        // The deployed link application is the registered command, the bitmap the registered icon.
        EXPECT_EQ(normalise_path(deployed_files(form->context)[0].target),
                  normalise_path(form->context.commandpad));
        EXPECT_EQ(normalise_path(deployed_files(form->context)[1].target), normalise_path(c.iconpad));
    }
}

TEST_F(InstallerTest, InstallUsesTheChosenFolder) {
    // The chosen folder must exist in the in-memory file system before start-up.
    files.add_folder(u"D:\\Apps");
    start();
    dialogs.folder_answers = {u"D:\\Apps"};
    form->ed_progmap.user_click();
    install();
    EXPECT_EQ(files.contents(u"D:\\Apps\\movra\\Movra_zorvex_koppelapplicatie.exe"), "link v2");
    // The registered Command is the deployed path, quoted. find_value is dereferenced directly, so
    // a missing value ends the test.
    EXPECT_EQ(
        registry_string_from_bytes(registry.find_value(RegRoot::local_machine, plugin_key, u"Command")->data),
        u"\"D:\\Apps\\movra\\Movra_zorvex_koppelapplicatie.exe\"");
}

// The browser opens at the field's folder only if that folder exists. A cancel then keeps an
// existing folder and empties one that does not exist.
TEST_F(InstallerTest, DatabaseChooserStartsAtAnExistingFolderOnly) {
    start();
    dialogs.folder_answers = {std::nullopt};
    form->ed_databasenaam.user_click();
    const ui::FolderBrowse& browse = dialogs.shown.back().browse;
    EXPECT_EQ(browse.title, u"Selecteer map");
    EXPECT_EQ(browse.root, u"c:\\");
    EXPECT_EQ(browse.flags, 0x201u);
    EXPECT_EQ(browse.start, u"c:\\zorvex");
    EXPECT_EQ(form->ed_databasenaam.text(), u"c:\\zorvex") << "Cancel keeps an existing folder";

    // Not present in the in-memory file system.
    form->ed_databasenaam.set_text(u"C:\\nowhere");
    dialogs.folder_answers = {std::nullopt};
    form->ed_databasenaam.user_click();
    EXPECT_EQ(dialogs.shown.back().browse.start, u"");
    EXPECT_EQ(form->ed_databasenaam.text(), u"") << "Cancel empties a folder that does not exist";

    // An answer replaces the field text as given, in its own case.
    dialogs.folder_answers = {u"C:\\zorvex\\data"};
    form->ed_databasenaam.user_click();
    EXPECT_EQ(form->ed_databasenaam.text(), u"C:\\zorvex\\data");
}

// Another folder chosen is a change to save, as typing in a practice field is; the same folder, a cancel
// or a host that is missing enable nothing.
TEST_F(InstallerTest, DatabaseFolderChosenInTheBrowserEnablesSaving) {
    // One row per outcome, run in order on one window; each row resets the field and the button
    // first.
    struct Case {
        const char* what;
        std::optional<std::u16string> chosen;
        bool run_ok, enabled;
    };
    const Case cases[] = {
        {"another folder", u"C:\\zorvex\\data", true, true},
        {"the same folder", u"c:\\zorvex", true, false},
        {"cancelled", std::nullopt, true, false},
        {"host missing", u"C:\\zorvex\\data", false, false},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset each round, so "the same folder" is compared against this exact text.
        form->ed_databasenaam.set_text(u"c:\\zorvex");
        // The host check is represented here by run_ok written directly, without touching the
        // registry.
        form->run_ok = c.run_ok;
        form->Button2.set_enabled(false);
        dialogs.folder_answers = {c.chosen};
        form->ed_databasenaam.user_click();
        EXPECT_EQ(form->Button2.enabled(), c.enabled);
    }
}

TEST_F(InstallerTest, DatabaseFolderChosenAloneIsSaved) {
    // Five database files in the chosen folder, the number a save requires of the database folder.
    files.add_folder(u"C:\\zorvex\\data");
    for (const char16_t* name : {u"a.DAT", u"b.DAT", u"c.DAT", u"d.DAT", u"e.DAT"})
        files.add_file(std::u16string(u"C:\\zorvex\\data\\") + name, "db");
    // The record's seventh entry, index 6, is the database folder. The ini line at that index is
    // read back at the end.
    save_files({u"De Linde", u"", u"", u"", u"", u"", u"C:\\zorvex"}, {u"Jan"});
    start();
    dialogs.folder_answers = {u"C:\\zorvex\\data"};
    form->ed_databasenaam.user_click();
    form->Button2.user_click();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(read_text_lines(files, system, form->context.inifile)[6], u"C:\\zorvex\\data");
}

// After an install into D:\Apps the folder dialog offers D:\Apps\movra without its separator; OK without a
// change must keep the bitmap inside the program folder, beside the link application.
TEST_F(InstallerTest, SecondInstallAfterOkWithoutChangeKeepsTheBitmapInTheProgramFolder) {
    files.add_folder(u"D:\\Apps");
    start();
    dialogs.folder_answers = {u"D:\\Apps"};
    form->ed_progmap.user_click();
    install();
    application.activate(*form, &*progress);  // back to the main window: the registration is read again
    // After the first install the registration reads back as D:\Apps\movra\, with a trailing
    // separator.
    ASSERT_EQ(form->context.progpad, u"D:\\Apps\\movra\\");
    // The dialog answers the same folder without that separator.
    dialogs.folder_answers = {u"D:\\Apps\\movra"};
    form->ed_progmap.user_click();
    // Removed, so only the second install can have put the bitmap back. Its location then shows
    // which path was used.
    files.delete_file(u"D:\\Apps\\movra\\movra.bmp");
    install();
    EXPECT_EQ(files.contents(u"D:\\Apps\\movra\\movra.bmp"), "bitmap");
    EXPECT_FALSE(files.file_exists(u"D:\\Apps\\movramovra.bmp")) << "nothing beside the program folder";
    // The registered icon under both roots points into the program folder.
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine})
        EXPECT_EQ(registry_string_from_bytes(registry.find_value(root, plugin_key, u"Icon")->data),
                  u"D:\\Apps\\movra\\movra.bmp");
    EXPECT_EQ(progress_lines().back(), u"installatie succesvol afgerond.");
}

// The main window's Button1 opens the help page through the shell, and nothing else.
TEST_F(InstallerTest, HelpOpensTheHelpPage) {
    start();
    form->Button1.user_click();
    EXPECT_EQ(shell.opened, std::vector<std::u16string>{std::u16string(help_page)});
}

}  // namespace
}  // namespace movra
