// The installer's main window as a real window: driven through its native controls, with the Win32
// registry and file system of the prefix behind it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "editor/main_window.h"
#include "installer/main_window.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/screen.h"
#include "tests/win32_support/screenshots.h"
#include "widgets/win32/native.h"
#include "widgets/win32/win32_dialogs.h"

namespace movra {
namespace {

using test::pump;
using test::save_screenshot;
// Folder the tests expect the two practice files in; it ends in a backslash so file names append
// directly, and SetUp deletes both files there so every test starts without saved practice data.
const std::u16string program_folder = u"C:\\Program Files (x86)\\movra\\";

// Members are initialized in declaration order: the references into `machine` come after it, and
// `dialogs` comes before `application`, which is built on it.
class MainWindowWin32 : public ::testing::Test {
  protected:
    Win32Platform machine;
    Win32Registry& registry = machine.registry;
    Win32FileSystem& files = machine.files;
    Win32System& system = machine.system;
    Platform& platform = machine.platform;
    ui::Win32Dialogs dialogs{machine.files};
    ui::Application application{dialogs};

    // The registry key and C:\zorvex with five .DAT files give the start-up an installed database
    // to find, as the first test's panel text shows.
    void SetUp() override {
        registry.create_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX\\");
        ensure_folder(files, u"C:\\zorvex");
        for (auto name : {u"1.DAT", u"2.DAT", u"3.DAT", u"4.DAT", u"5.DAT"})
            files.write_file(std::u16string(u"C:\\zorvex\\") + name, "db");
        for (auto name : {u"Movra_koppelapplicatie.ini", u"Movra_users.ini"})
            files.delete_file(program_folder + name);
    }
};

TEST_F(MainWindowWin32, TypingEditingAndSavingThroughTheNativeControls) {
    TForm1 form(platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    // Pumps messages so the start-up that runs on showing has finished before the checks.
    pump(300);
    HWND window = ui::win32::native_window(form);
    ASSERT_TRUE(window);
    // Save starts off because nothing has changed yet; the registry button is on.
    EXPECT_EQ(test::window_text(window), L"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a");
    EXPECT_EQ(form.Panel1.text(), u"  Zorvex geinstalleerd op deze pc")
        << "the start-up sequence ran on showing";
    HWND save = ui::win32::native_window(form.Button2);
    EXPECT_FALSE(IsWindowEnabled(save));
    EXPECT_TRUE(IsWindowEnabled(ui::win32::native_window(form.inserttoregbtn)));
    save_screenshot(window, L"installer_main_window.png");

    // The practice name, typed into the native edit.
    SendMessageW(ui::win32::native_window(form.ed_praktijknaam), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"De Linde"));
    pump();
    // WM_SETTEXT reaches the form's edit, and the change alone turns the save button on.
    EXPECT_EQ(form.ed_praktijknaam.text(), u"De Linde");
    EXPECT_TRUE(IsWindowEnabled(save));

    // A user name, edited in place in the grid: a click on the cell, F2, the text, Enter.
    HWND grid = ui::win32::native_window(form.AdvColumnGrid1);
    // The mark column is 20 pixels wide, the name column 107, and a row is 23 high, so x = 20 + 53
    // = 73 and y = 11 is the middle of the name cell in the first row.
    const int x = 20 + 107 / 2, y = 23 / 2;
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    SendMessageW(grid, WM_KEYDOWN, VK_F2, 0);
    pump();
    // The in-place editor is an Edit child of the grid, and it exists only after F2.
    HWND editor = FindWindowExW(grid, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(editor) << "no in-place editor";
    SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Jan"));
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    pump();
    EXPECT_EQ(form.AdvColumnGrid1.cell(0, col_name), u"Jan");
    // Editing the name also fills that row's key cell with 38 characters and marks the row with
    // "x".
    EXPECT_EQ(form.AdvColumnGrid1.cell(0, col_user_key).size(), 38u);
    EXPECT_EQ(form.AdvColumnGrid1.cell(0, col_mark), u"x");

    // The save, its message box answered by the test.
    test::MessageBoxHook answers;
    // Posted, not sent, so this thread reaches wait_for and pumps there while the click's handler
    // shows its modal box.
    PostMessageW(save, BM_CLICK, 0, 0);
    // wait_for returns the texts of the boxes seen, in order.
    ASSERT_EQ(answers.wait_for(1), std::vector<std::wstring>{L"Gegevens opgeslagen"});
    pump();
    EXPECT_FALSE(IsWindowEnabled(save));
    const auto settings = read_text_lines(files, system, program_folder + u"Movra_koppelapplicatie.ini");
    // The practice file has nine lines, the practice name first; the users file has one line, for
    // the single user entered.
    ASSERT_EQ(settings.size(), 9u);
    EXPECT_EQ(settings[0], u"De Linde");
    EXPECT_EQ(read_text_lines(files, system, program_folder + u"Movra_users.ini").size(), 1u);
}

// A click on one of the install section's fields, on this thread, while `drive` uses the chooser it opens
// from a second thread.
template <typename Drive>
void click_with_user(HWND field, Drive drive) {
    // The click opens a modal chooser, so SendMessageW returns only after `drive`, on the other
    // thread, has closed it.
    test::run_with_user(drive, [&] {
        SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        return true;
    });
    // Handles what closing the chooser left behind, so that the caller's checks see the field's
    // new text.
    pump();
}

TEST_F(MainWindowWin32, ProgramFolderChosenInTheDialogSetsEveryDerivedPath) {
    // One pass through the program-folder chooser and the expected derived paths.
    struct Case {
        std::optional<std::u16string> typed;  // nothing: Cancel
        std::vector<int> answers;             // to the confirmation, in turn
        std::u16string progpad, movra_loc;
    };
    const std::u16string pf = u"C:\\Program Files (x86)";
    files.write_file(u"C:\\Programs.keep", "");  // a file beside, so that C:\Programs is a folder of its own
    ensure_folder(files, u"C:\\Programs");
    // Cancel keeps the default folder; a chosen folder gets "movra\" appended for movra_loc; the
    // last case expects movra_loc to be the chosen folder itself, with no backslash added.
    const Case cases[] = {
        {std::nullopt, {}, pf, pf + u"\\movra\\"},
        {u"C:\\Programs", {}, u"C:\\Programs", u"C:\\Programs\\movra\\"},
        // A folder that is not there yet: No keeps the dialog, Yes makes it with its parents.
        {u"C:\\Praktijk\\Apps\\Movra",
         {IDNO, IDYES},
         u"C:\\Praktijk\\Apps\\Movra",
         u"C:\\Praktijk\\Apps\\Movra\\movra\\"},
        {u"C:\\Praktijk\\movradata", {}, u"C:\\Praktijk\\movradata", u"C:\\Praktijk\\movradata"},
    };
    // Unregistered, the start-up takes the default folder and reads the files from the folder of
    // `commandpad`: `startpad` differs from `progpad` until a choice.
    test::remove_plugin_registration();
    // Hooked before the form exists, so any box from the start-up is caught too and reported at
    // the end.
    test::MessageBoxHook boxes;
    TForm1 form(platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    pump(300);
    HWND field = ui::win32::native_window(form.ed_progmap);
    // C:\Praktijk exists but Apps\Movra does not, so only the third case asks for confirmation.
    ensure_folder(files, u"C:\\Praktijk");
    ensure_folder(files, u"C:\\Praktijk\\movradata");
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.typed.value_or(u"Cancel")));
        // Each case must move startpad: the Cancel case replaces the commandpad-based value with
        // the default, and each later case changes to a new folder.
        const std::u16string startpad_before = form.context.startpad;
        std::size_t boxes_seen = 0;
        // Both start opposite to what the checks want, so the checks fail if the No branch never
        // ran.
        bool open_after_no = false, made_after_no = true;
        click_with_user(field, [&] {
            using namespace test;
            // Runs on the second thread; it waits until this process shows the directory dialog.
            HWND dialog = wait_for_dialog(GetCurrentProcessId(), is_directory_dialog);
            if (!c.typed) {
                press(dialog, IDCANCEL);
                gone(dialog);
                return;
            }
            type_into(GetDlgItem(dialog, name_field), win32::wide(*c.typed));
            // For each answer, the hook is armed before OK is pressed, and the loop waits until
            // exactly one box has been taken.
            for (int answer : c.answers) {
                boxes.answer_next_with(answer);
                press(dialog, IDOK);
                eventually([&] { return boxes.take().size() == 1; });
                ++boxes_seen;
                if (answer == IDNO) {
                    // Waits until the box has gone, then records whether the dialog is still open
                    // and whether the folder was made, which No must not do.
                    eventually([&] { return !find_dialog(GetCurrentProcessId(), is_message_box); });
                    open_after_no = IsWindowVisible(dialog) != FALSE;
                    made_after_no =
                        GetFileAttributesW(win32::wide(*c.typed).c_str()) != INVALID_FILE_ATTRIBUTES;
                }
            }
            // Without answers, one OK closes the dialog; with answers, the OK answered with Yes
            // ends it.
            if (c.answers.empty())
                press(dialog, IDOK);
            // Waits for the dialog to close before the click's SendMessageW on this thread
            // returns.
            gone(dialog);
        });
        EXPECT_EQ(boxes_seen, c.answers.size());
        if (!c.answers.empty()) {
            EXPECT_TRUE(open_after_no) << "No keeps the dialog open";
            EXPECT_FALSE(made_after_no);
        }
        EXPECT_TRUE(files.folder_exists(c.progpad)) << "the chosen folder is there at once";
        EXPECT_EQ(form.context.progpad, c.progpad);
        EXPECT_EQ(form.context.startpad, c.progpad);
        EXPECT_NE(form.context.startpad, startpad_before);
        EXPECT_EQ(test::window_text(field), win32::wide(c.progpad));
        EXPECT_EQ(form.context.movra_loc, c.movra_loc);
        // Joins with exactly one backslash: "C:\Programs\movra\" stays as it is,
        // "C:\Praktijk\movradata" gains one, giving
        // "C:\Praktijk\movradata\Movra_zorvex_koppelapplicatie.exe".
        const std::u16string loc = c.movra_loc.ends_with(u'\\') ? c.movra_loc : c.movra_loc + u"\\";
        EXPECT_EQ(form.context.commandpad, loc + u"Movra_zorvex_koppelapplicatie.exe");
        EXPECT_EQ(form.context.iconpad, loc + u"movra.bmp") << "inside the program folder, as the command";
        EXPECT_EQ(form.context.inifile, c.movra_loc + u"\\Movra_koppelapplicatie.ini");
        EXPECT_EQ(form.context.usersfile, c.movra_loc + u"\\Movra_users.ini");
    }
    // Confirmations were taken inside the loop, so any box still held here was not expected.
    for (const auto& box : boxes.take())
        ADD_FAILURE() << "unexpected message box: " << to_utf8(win32::from_wide(box.text));
}

TEST_F(MainWindowWin32, DatabaseFolderChosenInTheBrowserIsShownAndSaved) {
    // A second database folder, with five .DAT files like C:\zorvex, to choose in the browser.
    ensure_folder(files, u"C:\\otherdb");
    for (auto name : {u"a.DAT", u"b.DAT", u"c.DAT", u"d.DAT", u"e.DAT"})
        files.write_file(std::u16string(u"C:\\otherdb\\") + name, "db");
    test::MessageBoxHook boxes;
    TForm1 form(platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    pump(300);
    HWND field = ui::win32::native_window(form.ed_databasenaam);

    // Cancel keeps a folder that exists (Wine's first browser in a prefix would not select anyway).
    click_with_user(field, [] {
        HWND browser = test::wait_for_dialog(GetCurrentProcessId(), test::is_folder_browser);
        test::press(browser, IDCANCEL);
        test::gone(browser);
    });
    // The field keeps its text exactly, in lower case, after Cancel.
    EXPECT_EQ(test::window_text(field), L"c:\\zorvex");

    std::vector<std::wstring> selected;
    bool chosen = false;
    click_with_user(field, [&] {
        using namespace test;
        HWND browser = wait_for_dialog(GetCurrentProcessId(), is_folder_browser);
        HWND tree = tree_of(browser);
        // The browser selects its start folder only after it opens, so the path is read once the
        // selection ends in zorvex.
        eventually([&] { return !selected_path(tree).empty() && selected_path(tree).back() == L"zorvex"; });
        selected = selected_path(tree);
        // choose_in_tree reports whether it found and selected otherdb.
        chosen = choose_in_tree(tree, {L"otherdb"});
        press(browser, IDOK);
        gone(browser);
    });
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), L"zorvex") << "the start folder is selected";
    // The path has two entries: the root C: and zorvex.
    EXPECT_EQ(selected.size(), 2u) << "right below the root C:";
    EXPECT_TRUE(chosen);
    EXPECT_EQ(form.ed_databasenaam.text(), u"C:\\otherdb");
    EXPECT_EQ(test::window_text(field), L"C:\\otherdb");

    SendMessageW(ui::win32::native_window(form.ed_praktijknaam), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"De Linde"));
    pump();
    PostMessageW(ui::win32::native_window(form.Button2), BM_CLICK, 0, 0);
    std::vector<test::ShownBox> shown;
    // Polls until the save's box has been collected; returning a non-null handle (the field) is
    // what ends the wait.
    test::wait_for_window([&] {
        for (auto& box : boxes.take())
            shown.push_back(std::move(box));
        return shown.empty() ? nullptr : field;
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Gegevens opgeslagen");
    const auto settings = read_text_lines(files, system, program_folder + u"Movra_koppelapplicatie.ini");
    ASSERT_EQ(settings.size(), 9u);
    // Line seven of the practice file holds the database folder, as the seven-field save in a
    // later test also shows.
    EXPECT_EQ(settings[6], u"C:\\otherdb");
}

// The font is zero-initialized, so a failed lookup yields an empty face name and height 0, which
// the callers' checks then report.
LOGFONTW grid_font(HWND grid) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(grid, WM_GETFONT, 0, 0));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(GetObjectW(handle, sizeof(font), &font));
    return font;
}

// Both programs' grids draw in Tahoma 8 points: the font the grid was given stays when it is placed.
// The screenshots show each grid with a range of cells selected.
TEST_F(MainWindowWin32, BothProgramsDrawTheirGridInTahomaEightPointsAndShowASelectedRange) {
    // Runs on either program's window through their shared PracticeWindow base.
    const auto check_grid = [](PracticeWindow& form, const wchar_t* screenshot) {
        form.show();
        pump(300);
        ui::TAdvColumnGrid& grid = form.AdvColumnGrid1;
        grid.user_edit_cell(0, col_name, u"Jan");
        grid.user_edit_cell(1, col_name, u"Piet");
        grid.user_edit_cell(1, col_password, u"geheim");
        grid.user_edit_cell(2, col_name, u"Marieke");
        HWND native = ui::win32::native_window(grid);
        // Left edges of the columns: mark 20 wide, name 107, password 82.
        const int column_left[] = {0, 20, 20 + 107, 20 + 107 + 82};
        const auto at = [&](std::size_t row, std::size_t column) {
            // Ten pixels into the column, in the middle of the row: row 2, password gives x = 127
            // + 10 = 137 and y = 2 × 23 + 11 = 57.
            return MAKELPARAM(column_left[column] + 10, static_cast<int>(row) * 23 + 11);
        };
        SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON, at(0, col_name));
        SendMessageW(native, WM_LBUTTONUP, 0, at(0, col_name));
        // A shift-click extends the selection from the first click, so the range spans rows 0 to 2
        // and the name through password columns.
        SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(2, col_password));
        SendMessageW(native, WM_LBUTTONUP, MK_SHIFT, at(2, col_password));
        pump();
        EXPECT_EQ(grid.selection(), (ui::CellRange{{0, col_name}, {2, col_password}}));
        const LOGFONTW font = grid_font(native);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
        // -11 is 8 points at 96 dots per inch, that is 8 × 96 / 72 rounded, as a character height.
        EXPECT_EQ(font.lfHeight, -11);
        save_screenshot(ui::win32::native_window(form), screenshot);
    };
    {
        // Each program runs in its own block, so one window is destroyed before the next is shown.
        TForm1 installer(platform, dialogs);
        TForm2 report;
        TForm3 progress;
        installer.set_windows(report, progress);
        check_grid(installer, L"installer_grid_tahoma_range.png");
    }
    {
        editor::TForm1 editor(platform, dialogs);
        check_grid(editor, L"editor_grid_tahoma_range.png");
    }
}

// A window of another program as the window system sees one: a top-level window of another thread, with its
// own message loop, so that switching to it deactivates this program as a whole.
class OtherProgram {
  public:
    OtherProgram() {
        // The window is created on this thread and must be destroyed on it, so DestroyWindow comes
        // after the loop.
        thread_ = std::thread([this] {
            HWND window =
                CreateWindowExW(0, L"STATIC", L"Ander programma", WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50,
                                200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            window_.store(window);
            MSG message;
            // GetMessageW returns 0 on WM_QUIT and -1 on error, and either ends the loop.
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            DestroyWindow(window);
        });
        // Waits until the thread has stored its window before the thread id is read from it.
        while (!window_.load())
            Sleep(5);
        thread_id_ = GetWindowThreadProcessId(window_.load(), nullptr);
    }
    ~OtherProgram() {
        // The quit goes to the thread's queue; join waits until the window is destroyed.
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    HWND window() const { return window_.load(); }

  private:
    // Atomic because the thread writes it while the constructor polls it; it is declared before
    // `thread_`, so it exists before the thread starts.
    std::atomic<HWND> window_{nullptr};
    DWORD thread_id_ = 0;
    std::thread thread_;
};

// Brings `window` to the front as a click on it does, and waits until this program has heard of it.
void bring_to_front(HWND window) {
    SetForegroundWindow(window);
    pump();
}

TEST_F(MainWindowWin32, BackFromAnotherProgramTheStartUpRunsOnlyWhenTheReportWindowWasActiveBefore) {
    {
        // Saved data to reload, so that a run of the start-up shows.
        TForm1 saver(platform, dialogs);
        TForm2 report;
        TForm3 progress;
        saver.set_windows(report, progress);
        set_install_context(saver.context, platform, ProgramKind::installer);
        UserTable table;
        save_practice_files(platform, saver.context, {u"De Linde", u"", u"", u"", u"", u"", u"C:\\zorvex"},
                            table);
    }
    TForm1 form(platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    pump(300);
    HWND main = ui::win32::native_window(form);
    ASSERT_EQ(form.ed_praktijknaam.text(), u"De Linde");

    // Main window, another program, main window: the unsaved text stays.
    form.ed_praktijknaam.set_text(u"Onopgeslagen");
    const OtherProgram other;
    bring_to_front(other.window());
    ASSERT_EQ(GetForegroundWindow(), other.window());
    // The active window is per-thread input state, so with the other thread's window in front this
    // thread has none.
    ASSERT_EQ(GetActiveWindow(), nullptr) << "this program is in the background";
    bring_to_front(main);
    ASSERT_EQ(GetActiveWindow(), main);
    // The start-up did not run: the unsaved text was not replaced.
    EXPECT_EQ(form.ed_praktijknaam.text(), u"Onopgeslagen");

    // Report window, another program, main window: the start-up runs and reloads.
    report.show();
    pump();
    ASSERT_EQ(GetActiveWindow(), ui::win32::native_window(report));
    bring_to_front(other.window());
    ASSERT_EQ(GetForegroundWindow(), other.window());
    bring_to_front(main);
    ASSERT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(form.ed_praktijknaam.text(), u"De Linde");
}

// After a save the button is off; another folder chosen in the browser is a change that the user can save on
// its own, without touching a practice field.
TEST_F(MainWindowWin32, DatabaseFolderChosenAfterASaveCanBeSavedOnItsOwn) {
    test::remove_plugin_registration();
    ensure_folder(files, u"C:\\nextdb");
    for (auto name : {u"a.DAT", u"b.DAT", u"c.DAT", u"d.DAT", u"e.DAT"})
        files.write_file(std::u16string(u"C:\\nextdb\\") + name, "db");
    test::MessageBoxHook boxes;
    TForm1 form(platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    pump(300);
    HWND field = ui::win32::native_window(form.ed_databasenaam);
    HWND save = ui::win32::native_window(form.Button2);
    // A practice name gives the first save something to save.
    SendMessageW(ui::win32::native_window(form.ed_praktijknaam), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"De Linde"));
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.wait_for(1), std::vector<std::wstring>{L"Gegevens opgeslagen"});
    pump();
    ASSERT_FALSE(IsWindowEnabled(save));

    // Chooses `name` in the browser's tree and returns whether it was found there.
    const auto choose = [&](const wchar_t* name) {
        bool chosen = false;
        click_with_user(field, [&] {
            using namespace test;
            HWND browser = wait_for_dialog(GetCurrentProcessId(), is_folder_browser);
            chosen = choose_in_tree(tree_of(browser), {name});
            press(browser, IDOK);
            gone(browser);
        });
        return chosen;
    };
    ASSERT_TRUE(choose(L"nextdb"));
    EXPECT_EQ(test::window_text(field), L"C:\\nextdb");
    EXPECT_TRUE(IsWindowEnabled(save)) << "another folder is a change to save";
    save_screenshot(ui::win32::native_window(form), L"installer_database_folder_chosen.png");
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.wait_for(1), std::vector<std::wstring>{L"Gegevens opgeslagen"});
    pump();
    // The second save writes the new folder on line seven.
    EXPECT_EQ(read_text_lines(files, system, program_folder + u"Movra_koppelapplicatie.ini")[6],
              u"C:\\nextdb");

    // Choosing the folder the field already shows leaves the save button off.
    ASSERT_TRUE(choose(L"nextdb"));
    EXPECT_FALSE(IsWindowEnabled(save)) << "the folder the field already held is no change";
}

// The practice file is in the system's code page (Windows-1252 in the test prefix): a practice field with
// characters it lacks is refused by name in both programs, and nothing is written.
TEST_F(MainWindowWin32, BothProgramsRefuseAPracticeFieldTheCodePageCannotHold) {
    // Both "é" and "€" exist in Windows-1252, so the practice name can be stored; the Greek
    // letters and the CJK character in the place field cannot.
    ASSERT_EQ(GetACP(), 1252u);
    const auto check_refused = [&](PracticeWindow& form) {
        // Each program gets its own hook, so boxes from one run are not counted in the next.
        test::MessageBoxHook boxes;
        form.show();
        pump(300);
        SendMessageW(ui::win32::native_window(form.ed_praktijknaam), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"Caf\u00e9 \u20ac"));
        SendMessageW(ui::win32::native_window(form.ed_plaats), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b"));
        form.ed_databasenaam.set_text(u"C:\\zorvex");
        pump();
        PostMessageW(ui::win32::native_window(form.Button2), BM_CLICK, 0, 0);
        // The refusal names the field and lists each character it cannot store, separated by
        // spaces.
        EXPECT_EQ(boxes.wait_for(1),
                  std::vector<std::wstring>{L"Plaats bevat tekens die niet kunnen worden opgeslagen: \u0395 "
                                            L"\u03bb \u03ad \u03bd \u03b7 \u738b"});
        pump();
        // After the refusal, neither the practice file nor the users file exists.
        EXPECT_FALSE(files.file_exists(program_folder + u"Movra_koppelapplicatie.ini")) << "nothing written";
        EXPECT_FALSE(files.file_exists(program_folder + u"Movra_users.ini"));

        SendMessageW(ui::win32::native_window(form.ed_plaats), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"Eleni"));
        pump();
        PostMessageW(ui::win32::native_window(form.Button2), BM_CLICK, 0, 0);
        EXPECT_EQ(boxes.wait_for(1), std::vector<std::wstring>{L"Gegevens opgeslagen"});
        const auto settings = read_text_lines(files, system, program_folder + u"Movra_koppelapplicatie.ini");
        ASSERT_EQ(settings.size(), 9u);
        EXPECT_EQ(settings[0], u"Caf\u00e9 \u20ac");
        // Line four of the practice file holds the place.
        EXPECT_EQ(settings[3], u"Eleni");
        // Deleting both files lets the editor run check again that nothing is written.
        for (auto name : {u"Movra_koppelapplicatie.ini", u"Movra_users.ini"})
            files.delete_file(program_folder + name);
    };
    // Removed once, before both programs run.
    test::remove_plugin_registration();
    {
        SCOPED_TRACE("installer");
        TForm1 installer(platform, dialogs);
        TForm2 report;
        TForm3 progress;
        installer.set_windows(report, progress);
        check_refused(installer);
    }
    {
        SCOPED_TRACE("editor");
        editor::TForm1 editor(platform, dialogs);
        check_refused(editor);
    }
}

}  // namespace
}  // namespace movra
