// One box at a time: the installer started as a user starts it, and while one of its message boxes or
// folder choosers is up, real clicks and keys on its other windows do nothing. Once the box has gone,
// every window works again.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"
#include "tests/win32_support/screenshots.h"

namespace movra {
namespace {

using test::click;
using test::find_control;
using test::window_text;

const std::wstring green_banner = L"  Zorvex geinstalleerd op deze pc";

// The host present for the other tests again, whatever this one removed.
struct HostBack {
    ~HostBack() { test::install_host(); }
};

// Puts `window` right of `beside`, so that a click meant for a control of `beside` cannot land on it.
void move_beside(HWND window, HWND beside, int top = 0) {
    RECT rect;
    test::check(GetWindowRect(beside, &rect), "GetWindowRect");
    test::check(
        SetWindowPos(window, nullptr, rect.right + 10, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE),
        "SetWindowPos");
}

bool enabled(HWND window) {
    return IsWindowEnabled(window) != FALSE;
}

class OneBoxAtATime : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::install_host();
        test::stage_setup_folder({L"movra_install.exe", L"Movra_praktijkgegevens.exe",
                                  L"Movra_zorvex_koppelapplicatie.exe", L"movra.bmp"});
    }
};

TEST_F(OneBoxAtATime, WhileABoxOrAChooserOfTheInstallerIsUpItsOtherWindowsTakeNoInput) {
    const HostBack host_back;
    test::forget_practice_data();  // an empty form, whatever ran before
    test::RunningProgram installer(test::setup_folder + L"movra_install.exe");
    HWND main = installer.wait_for_window(test::installer_title);
    ASSERT_TRUE(main);
    test::pump(300);
    HWND banner = find_control(main, L"MovraPanel", green_banner);
    HWND install = find_control(main, L"Button", L"Installeer koppelapplicatie Movra");
    HWND save = find_control(main, L"Button", L"opslaan gegevens praktijk/gebruikers");
    HWND practice = find_control(main, L"Edit", L"");  // the practice name, the first edit and empty
    ASSERT_TRUE(banner && install && save && practice);

    // The host goes after start-up; the install action then shows its box over the progress window.
    test::remove_host();
    test::post(install, BM_CLICK);
    HWND box = test::wait_for_dialog(installer.id(), test::is_message_box);
    ASSERT_TRUE(box) << "the install action shows no box";
    HWND progress = installer.wait_for_window(L"installatielog");
    ASSERT_TRUE(progress);
    HWND memo = FindWindowExW(progress, nullptr, L"Edit", nullptr);
    HWND close = find_control(progress, L"Button", L"Afsluiten");
    ASSERT_TRUE(memo && close);
    EXPECT_EQ(GetWindow(box, GW_OWNER), progress);
    EXPECT_TRUE(window_text(GetDlgItem(box, 0xFFFF)).starts_with(L"  Zorvex is niet op deze PC"));
    EXPECT_FALSE(enabled(main));
    EXPECT_FALSE(enabled(progress));
    move_beside(progress, main);
    move_beside(box, main, 500);
    test::save_screenshot(box, L"installer_install_box.png");

    click(main, POINT{10, 10});
    click(install);
    click(save);
    click(practice);
    test::type_keys(L"X");
    test::pump(1000);
    EXPECT_EQ(window_text(banner), green_banner) << "no start-up ran behind the box";
    EXPECT_EQ(window_text(practice), L"") << "the practice field took typing";
    EXPECT_EQ(window_text(memo), L"Start installatie.") << "a second install ran";
    EXPECT_EQ(test::find_dialog(installer.id(), test::is_message_box), box) << "a second box";

    test::post(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    ASSERT_TRUE(test::gone(box));
    test::pump(300);
    EXPECT_TRUE(enabled(main));
    EXPECT_TRUE(enabled(progress));
    EXPECT_EQ(GetForegroundWindow(), progress) << "the box gives the activation back to its owner";
    EXPECT_EQ(window_text(banner), green_banner) << "no start-up ran as the box went";
    EXPECT_FALSE(test::find_dialog(installer.id(), test::is_message_box)) << "a box left behind";

    // The main window works again: with the host back, back to it (the start-up runs) and typing.
    test::install_host();
    click(practice);
    EXPECT_TRUE(test::eventually([&] { return GetForegroundWindow() == main; }));
    test::type_keys(L"De Linde");
    EXPECT_TRUE(test::eventually([&] { return window_text(practice) == L"De Linde"; }));
    EXPECT_TRUE(enabled(save));
    const std::wstring progress_lines = window_text(memo);

    // A save box, over the main window, with the progress window still up beside it.
    test::post(save, BM_CLICK);
    box = test::wait_for_dialog(installer.id(), test::is_message_box);
    ASSERT_TRUE(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    EXPECT_EQ(window_text(GetDlgItem(box, 0xFFFF)), L"Gegevens opgeslagen");
    EXPECT_FALSE(enabled(main));
    EXPECT_FALSE(enabled(progress));
    move_beside(box, main, 500);
    click(close);
    click(install);
    test::pump(1000);
    EXPECT_FALSE(installer.ended(0)) << "Afsluiten behind the box ended the installer";
    EXPECT_EQ(window_text(memo), progress_lines) << "an install ran behind the box";
    EXPECT_EQ(test::find_dialog(installer.id(), test::is_message_box), box) << "a second box";
    test::post(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    ASSERT_TRUE(test::gone(box));
    test::pump(300);
    EXPECT_TRUE(enabled(main));
    EXPECT_TRUE(enabled(progress));
    EXPECT_EQ(GetForegroundWindow(), main);

    // Both folder choosers, opened from their fields on the main window.
    struct Chooser {
        const wchar_t* field;
        bool (*is)(HWND);
        const wchar_t* screenshot;
    };
    HWND edits[] = {nullptr, nullptr};
    for (HWND child : test::children_of(main))
        if (_wcsicmp(test::class_of(child).c_str(), L"Edit") == 0) {
            if (window_text(child) == L"C:\\Program Files (x86)")
                edits[0] = child;
            else if (_wcsicmp(window_text(child).c_str(), L"c:\\zorvex") == 0)
                edits[1] = child;
        }
    ASSERT_TRUE(edits[0] && edits[1]) << "the program-folder and database fields";
    const Chooser choosers[] = {{L"program folder", test::is_directory_dialog, L"modal_program_folder.png"},
                                {L"database folder", test::is_folder_browser, L"modal_folder_browser.png"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(to_utf8(win32::from_wide(choosers[i].field)));
        test::post(edits[i], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        test::post(edits[i], WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        HWND dialog = test::wait_for_dialog(installer.id(), choosers[i].is);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
        EXPECT_FALSE(enabled(main));
        EXPECT_FALSE(enabled(progress));
        move_beside(dialog, main, 500);
        test::save_screenshot(dialog, choosers[i].screenshot);
        click(close);
        click(install);
        click(save);
        test::pump(1000);
        EXPECT_FALSE(installer.ended(0)) << "Afsluiten behind the chooser ended the installer";
        EXPECT_EQ(window_text(memo), progress_lines) << "an install ran behind the chooser";
        EXPECT_FALSE(test::find_dialog(installer.id(), test::is_message_box)) << "a box over the chooser";
        test::press(dialog, IDCANCEL);
        ASSERT_TRUE(test::gone(dialog));
        test::pump(300);
        EXPECT_TRUE(enabled(main));
        EXPECT_TRUE(enabled(progress));
        EXPECT_EQ(GetForegroundWindow(), main);
    }

    // Afsluiten works again, and ends the installer.
    click(close);
    EXPECT_TRUE(installer.ended());
}

}  // namespace
}  // namespace movra
