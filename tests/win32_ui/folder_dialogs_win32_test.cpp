// The two folder choosers for real under Wine: shown by Win32Dialogs on this thread, and used from a
// second thread as a user uses them, through their fields, lists, keys and buttons.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32_files.h"
#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/screen.h"
#include "tests/win32_support/screenshots.h"
#include "widgets/application.h"
#include "widgets/form.h"
#include "widgets/win32/native.h"
#include "widgets/win32/win32_dialogs.h"

namespace movra::ui {
namespace {

using namespace movra::test;

// Runs the program's own folder dialog and the shell's folder browser for real. Each test opens
// one through Win32Dialogs and hands a driver lambda the dialog's window once it appears; the
// driver only records what it sees into local state and acts on the dialog, and the test checks
// that state and the answer after the dialog has closed. The fixture builds a fresh folder tree
// per process under C: and shows a main form to own the dialogs. Boxes the dialog raises are
// answered by MessageBoxHook with a button chosen beforehand through answer_next_with, and any box
// still unclaimed at TearDown fails the test.
bool folder_exists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The exact text of the box that offers to create a missing folder; the tests compare whole box
// texts against it, so it has to match the dialog's wording character for character, line break
// included.
std::wstring confirmation(const std::wstring& folder) {
    return L"De map \"" + folder + L"\" bestaat nog niet.\r\nWilt u deze map aanmaken?";
}

// The static right before a control in the dialog's order: the label that names it.
std::wstring label_of(HWND control) {
    // Empty when there is no previous sibling or when it is not a Static, so a control without a
    // label directly before it in the window order yields an empty string rather than some other
    // window's text.
    HWND before = GetWindow(control, GW_HWNDPREV);
    return before && class_of(before) == L"Static" ? window_text(before) : std::wstring();
}

// The name a screen reader reads for a control, through the system's accessibility proxy.
std::wstring accessible_name(HWND control) {
    IAccessible* accessible = nullptr;
    // A failure gives a marker text instead of an empty name, so a missing proxy shows up plainly
    // in the comparison. COM must be initialised on the calling thread, as the first test does
    // around these calls.
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    // CHILDID_SELF in a VT_I4 variant asks for the name of the object itself rather than one of
    // its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result;
    // Only S_OK with a non-null BSTR fills the result; S_FALSE or no name leaves it empty.
    if (accessible->get_accName(self, &name) == S_OK && name)
        result = name;
    // SysFreeString accepts a null BSTR, so this runs whether or not a name came back.
    SysFreeString(name);
    accessible->Release();
    return result;
}

std::vector<std::wstring> button_texts(HWND dialog) {
    std::vector<std::wstring> texts;
    // Hidden buttons the dialog keeps are left out; the order is that of the child windows.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (class_of(child) == L"Button" && IsWindowVisible(child))
            texts.push_back(window_text(child));
    return texts;
}

class FolderDialogs : public ::testing::Test {
  protected:
    // Members are built in declaration order and destroyed in reverse: the hook is up before any
    // dialog can show a box, and the file system and dialogs outlive the application that refers
    // to them.
    MessageBoxHook boxes;
    movra::Win32FileSystem files;
    Win32Dialogs dialogs{files};
    Application application{dialogs};
    Form main{"Main"};
    // A tree of its own for each run of the test program: start\a, start\b\c and a file.
    const std::wstring base = L"C:\\dlgtest" + std::to_wstring(GetCurrentProcessId());

    void SetUp() override {
        // The empty suffix makes base itself first, so each folder's parent already exists when it
        // is made; the result is not checked.
        for (const wchar_t* folder : {L"", L"\\start", L"\\start\\a", L"\\start\\b", L"\\start\\b\\c"})
            CreateDirectoryW((base + folder).c_str(), nullptr);
        // Created empty (CREATE_ALWAYS) and its handle released when SetUp ends; only its presence
        // matters, as a path that is a file and so cannot become a folder.
        const OwnedHandle file(check(opened(CreateFileW((base + L"\\file.txt").c_str(), GENERIC_WRITE, 0,
                                                        nullptr, CREATE_ALWAYS, 0, nullptr)),
                                     "CreateFileW"));
        main.set_text(u"Hoofdvenster");
        main.set_client_size(500, 300);
        main.show();
        // Pumped so the main window is really shown before a dialog takes it as owner.
        pump();
    }
    void TearDown() override {
        // take() drains what the hook recorded; any box left over here was not claimed by the
        // test.
        for (const ShownBox& box : boxes.take())
            ADD_FAILURE() << "unexpected message box: " << std::string(box.text.begin(), box.text.end());
    }

    HWND main_window() const { return win32::native_window(main); }

    std::optional<std::wstring> choose_directory(const std::wstring& start, std::function<void(HWND)> drive) {
        // The first lambda plays the user with the dialog found in this process; the second opens
        // it on this thread. Both capture by reference, since the answer is only returned once
        // both are done.
        auto answer = run_with_user(
            [&] { drive(wait_for_dialog(GetCurrentProcessId(), is_directory_dialog)); },
            [&] { return dialogs.select_directory(std::u16string(start.begin(), start.end())); });
        // No answer, as after Cancel, stays nullopt; a path is widened back one UTF-16 unit at a
        // time.
        if (!answer)
            return std::nullopt;
        return std::wstring(answer->begin(), answer->end());
    }

    std::optional<std::wstring> browse(const std::wstring& start, std::function<void(HWND)> drive) {
        const FolderBrowse options{
            u"Selecteer map", u"c:\\", std::u16string(start.begin(), start.end()),
            browse_flags::file_system_folders_only | browse_flags::no_new_folder_button};
        auto answer = run_with_user([&] { drive(wait_for_dialog(GetCurrentProcessId(), is_folder_browser)); },
                                    [&] { return dialogs.browse_for_folder(options); });
        if (!answer)
            return std::nullopt;
        return std::wstring(answer->begin(), answer->end());
    }

    // Waits until the boxes the watcher answered number `count`, and the dialog is back.
    std::vector<ShownBox> boxes_answered(std::size_t count) {
        std::vector<ShownBox> shown;
        // Boxes are taken on every poll and kept in shown, because take() empties the hook; the
        // wait also needs no message box open any more, so its answer has been handled.
        eventually([&] {
            for (ShownBox& box : boxes.take())
                shown.push_back(std::move(box));
            return shown.size() >= count && !find_dialog(GetCurrentProcessId(), is_message_box);
        });
        return shown;
    }
};

TEST_F(FolderDialogs, ProgramFolderDialogStartsAtTheStartFolderAndAnswersTheChosenFolder) {
    struct Seen {
        HWND owner = nullptr, focus = nullptr, name_field = nullptr;
        std::wstring name, current;
        std::vector<std::wstring> folders, buttons, labels, names;
    } seen;
    // The start folder is given with a trailing separator, which the checks below expect to be
    // dropped.
    const auto answer = choose_directory(base + L"\\start\\", [&](HWND dialog) {
        // Reads nothing until the dialog is visible with the name field focused, so focus and
        // contents have settled.
        eventually(
            [&] { return IsWindowVisible(dialog) && focus_of(dialog) == GetDlgItem(dialog, name_field); });
        seen.owner = GetWindow(dialog, GW_OWNER);
        seen.focus = focus_of(dialog);
        seen.name_field = GetDlgItem(dialog, name_field);
        seen.name = window_text(GetDlgItem(dialog, name_field));
        seen.current = window_text(GetDlgItem(dialog, current_folder));
        seen.folders = list_lines(GetDlgItem(dialog, folder_list));
        seen.buttons = button_texts(dialog);
        // COM is set up on the driver's thread only for the accessibility names and taken down
        // before the dialog is driven on.
        CoInitialize(nullptr);
        for (int id : {name_field, folder_list, drive_list}) {
            seen.labels.push_back(label_of(GetDlgItem(dialog, id)));
            seen.names.push_back(accessible_name(GetDlgItem(dialog, id)));
        }
        CoUninitialize();
        save_screenshot(dialog, L"program_folder_dialog.png");
        // Typed with a trailing separator; the expected answer has none, so the dialog strips it
        // from what it returns too.
        type_into(GetDlgItem(dialog, name_field), base + L"\\start\\b\\");
        press(dialog, IDOK);
        // Waits until the dialog window is gone, so choose_directory has its answer.
        gone(dialog);
    });
    EXPECT_EQ(seen.owner, main_window());
    EXPECT_EQ(seen.focus, seen.name_field) << "the name field has the focus";
    EXPECT_EQ(seen.name, base + L"\\start") << "without the trailing separator";
    EXPECT_EQ(seen.current, base + L"\\start");
    // start holds only folders a and b, listed after the entry for the folder above.
    EXPECT_EQ(seen.folders, (std::vector<std::wstring>{L"..", L"a", L"b"}));
    EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"OK", L"Annuleren"})) << "no help button";
    EXPECT_EQ(seen.labels, (std::vector<std::wstring>{L"Map&naam:", L"&Mappen in:", L"&Station:"}));
    // Windows names the list and the drive list after their labels too; Wine 8 does so for edits only.
    EXPECT_EQ(seen.names[0], L"Mapnaam:") << "screen readers name the field after its label";
    EXPECT_EQ(answer, base + L"\\start\\b");
}

TEST_F(FolderDialogs, ANewNestedFolderIsMadeAtOnceAfterYesAndNoKeepsTheDialogOpen) {
    // Three levels are missing below base, so one Yes has to make all of them.
    const std::wstring wanted = base + L"\\nieuw\\dieper\\map";
    bool open_after_no = false, made_after_no = true;
    std::vector<ShownBox> shown;
    const auto answer = choose_directory(base, [&](HWND dialog) {
        type_into(GetDlgItem(dialog, name_field), wanted);
        // Answers the coming confirmation with No; the dialog then has to stay open and make
        // nothing.
        boxes.answer_next_with(IDNO);
        press(dialog, IDOK);
        // Waits for that box and for the dialog to be back before reading its state, so the No has
        // been handled.
        shown = boxes_answered(1);
        open_after_no = IsWindowVisible(dialog) != FALSE;
        made_after_no = folder_exists(base + L"\\nieuw");
        boxes.answer_next_with(IDYES);
        press(dialog, IDOK);
        gone(dialog);
        // The second confirmation joins the first, so both can be checked alike below.
        for (ShownBox& box : boxes_answered(1))
            shown.push_back(std::move(box));
    });
    EXPECT_TRUE(open_after_no);
    EXPECT_FALSE(made_after_no);
    ASSERT_EQ(shown.size(), 2u);
    for (const ShownBox& box : shown) {
        EXPECT_EQ(box.text, confirmation(wanted));
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    }
    EXPECT_EQ(answer, wanted);
    EXPECT_TRUE(folder_exists(wanted)) << "made with every missing folder above it";
}

TEST_F(FolderDialogs, WhatCannotBecomeAFolderIsSaidAndTheDialogStaysOpen) {
    struct Case {
        std::wstring typed;
        std::vector<std::wstring> box_starts;  // each box the user sees, by its first words
    };
    const Case cases[] = {
        {L"   ", {L"Vul de naam van een map in."}},
        {base + L"\\file.txt", {L"\"" + base + L"\\file.txt\" is een bestand en geen map."}},
        // The file stands where a folder above the new one would have to be made.
        {base + L"\\file.txt\\sub",
         {confirmation(base + L"\\file.txt\\sub"),
          L"De map \"" + base + L"\\file.txt\" kan niet worden aangemaakt.\r\n"}},
        {L"Q:\\nieuw", {confirmation(L"Q:\\nieuw"), L"De map \"Q:\\\" kan niet worden aangemaakt.\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        bool still_open = false;
        std::vector<ShownBox> shown;
        const auto answer = choose_directory(base, [&](HWND dialog) {
            type_into(GetDlgItem(dialog, name_field), c.typed);
            // Yes is set for every case; it only matters for the cases that ask.
            boxes.answer_next_with(IDYES);
            press(dialog, IDOK);
            // Waits for as many boxes as the case lists, and for the dialog to be back.
            shown = boxes_answered(c.box_starts.size());
            still_open = IsWindowVisible(dialog) != FALSE;
            press(dialog, IDCANCEL);
            gone(dialog);
        });
        EXPECT_TRUE(still_open);
        EXPECT_EQ(answer, std::nullopt);
        ASSERT_EQ(shown.size(), c.box_starts.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].text.starts_with(c.box_starts[i]))
                << std::string(shown[i].text.begin(), shown[i].text.end());
        // The cases with two boxes end in a failed creation, whose text carries the system's error
        // code.
        if (c.box_starts.size() == 2) {
            EXPECT_NE(shown[1].text.find(L"(Windows-fout "), std::wstring::npos) << "the system's code";
        }
    }
    // The Yes given to that confirmation left nothing behind under the file.
    EXPECT_FALSE(folder_exists(base + L"\\file.txt\\sub"));
}

TEST_F(FolderDialogs, TheProgramFolderDialogWorksFromTheKeyboardAlone) {
    struct Seen {
        HWND list_focus = nullptr, list = nullptr, tab_focus = nullptr;
        std::wstring name_after_down, name_after_end, current_after_enter;
        std::vector<std::wstring> folders_after_enter;
    } seen;
    const auto answer = choose_directory(base + L"\\start", [&](HWND dialog) {
        HWND name = GetDlgItem(dialog, name_field);
        seen.list = GetDlgItem(dialog, folder_list);
        eventually([&] { return focus_of(dialog) == name; });
        // press_keys takes the held modifiers first, then the key.
        press_keys({VK_MENU}, 'M');  // Alt+M: the folder list
        eventually([&] { return focus_of(dialog) == seen.list; });
        seen.list_focus = focus_of(dialog);
        press_keys({}, VK_DOWN);  // the first line, "..", names the folder above
        // Moving through the list writes the selected line's full path into the name field; ".."
        // gives base, the folder above start.
        eventually([&] { return window_text(name) == base; });
        seen.name_after_down = window_text(name);
        press_keys({}, VK_END);  // the last folder, "b"
        eventually([&] { return window_text(name) == base + L"\\start\\b"; });
        seen.name_after_end = window_text(name);
        press_keys({}, VK_RETURN);  // Enter in the list opens the folder
        // Enter makes b the current folder, so the list afterwards holds the parent entry and c.
        eventually([&] { return window_text(GetDlgItem(dialog, current_folder)) == base + L"\\start\\b"; });
        seen.current_after_enter = window_text(GetDlgItem(dialog, current_folder));
        seen.folders_after_enter = list_lines(seen.list);
        press_keys({VK_MENU}, 'N');  // Alt+N: back to the name
        eventually([&] { return focus_of(dialog) == name; });
        // Tab from the name field reaches the folder list, and Shift+Tab returns to it.
        press_keys({}, VK_TAB);
        eventually([&] { return focus_of(dialog) == seen.list; });
        seen.tab_focus = focus_of(dialog);
        press_keys({VK_SHIFT}, VK_TAB);
        eventually([&] { return focus_of(dialog) == name; });
        type_into(name, base + L"\\start\\b\\c");
        press_keys({}, VK_RETURN);  // Enter in the name field is OK
        gone(dialog);
    });
    EXPECT_EQ(seen.list_focus, seen.list);
    EXPECT_EQ(seen.name_after_down, base);
    EXPECT_EQ(seen.name_after_end, base + L"\\start\\b");
    EXPECT_EQ(seen.current_after_enter, base + L"\\start\\b");
    EXPECT_EQ(seen.folders_after_enter, (std::vector<std::wstring>{L"..", L"c"}));
    EXPECT_EQ(seen.tab_focus, seen.list);
    EXPECT_EQ(answer, base + L"\\start\\b\\c");

    // A second dialog, cancelled from the keyboard alone.
    const auto escaped = choose_directory(base, [&](HWND dialog) {
        eventually([&] { return focus_of(dialog) == GetDlgItem(dialog, name_field); });
        press_keys({}, VK_ESCAPE);
        gone(dialog);
    });
    EXPECT_EQ(escaped, std::nullopt) << "Esc cancels";
}

TEST_F(FolderDialogs, TheShellBrowserOpensAtTheStartFolderAndAnswersTheChosenOne) {
    // Wine's first browser in a new prefix does not select; Cancel answers nothing.
    const auto cancelled = browse(base + L"\\start", [](HWND browser) {
        press(browser, IDCANCEL);
        gone(browser);
    });
    EXPECT_EQ(cancelled, std::nullopt);

    struct Seen {
        HWND owner = nullptr;
        std::vector<std::wstring> selected;
        bool title_shown = false, chosen = false;
        POINT centre{}, work_centre{};
        std::vector<std::wstring> buttons;
    } seen;
    // base without its leading "C:\", which is the name its folder has in the tree below the
    // drive.
    const std::wstring folder_name = base.substr(3);
    const auto answer = browse(base + L"\\start", [&](HWND browser) {
        HWND tree = tree_of(browser);
        // Waits until the shell has selected the start folder, whose path then ends in "start".
        eventually([&] {
            const auto path = selected_path(tree);
            return !path.empty() && path.back() == L"start";
        });
        seen.owner = GetWindow(browser, GW_OWNER);
        seen.selected = selected_path(tree);
        seen.title_shown = FindWindowExW(browser, nullptr, L"Static", L"Selecteer map") != nullptr;
        RECT frame;
        GetWindowRect(browser, &frame);
        // The frame's centre is compared with the work area's centre of the main window's monitor,
        // within a pixel for rounding.
        seen.centre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(main_window(), MONITOR_DEFAULTTONEAREST), &monitor);
        seen.work_centre = {(monitor.rcWork.left + monitor.rcWork.right) / 2,
                            (monitor.rcWork.top + monitor.rcWork.bottom) / 2};
        seen.buttons = button_texts(browser);
        save_screenshot(browser, L"database_folder_browser.png");
        // The path of names is walked from below the drive down to a.
        seen.chosen = choose_in_tree(tree, {folder_name, L"start", L"a"});
        press(browser, IDOK);
        gone(browser);
    });
    EXPECT_EQ(seen.owner, main_window());
    // At least the drive, base's folder and start; only the last two are compared, since what
    // stands above the drive may vary.
    ASSERT_GE(seen.selected.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(seen.selected.end() - 2, seen.selected.end()),
              (std::vector<std::wstring>{folder_name, L"start"}))
        << "the start folder is selected below the root C:";
    EXPECT_TRUE(seen.title_shown) << "the title text stands in the browser";
    EXPECT_NEAR(seen.centre.x, seen.work_centre.x, 1);
    EXPECT_NEAR(seen.centre.y, seen.work_centre.y, 1);
    EXPECT_EQ(seen.buttons.size(), 2u) << "OK and Cancel, no button for a new folder";
    EXPECT_TRUE(seen.chosen);
    EXPECT_EQ(answer, base + L"\\start\\a");
}

}  // namespace
}  // namespace movra::ui
