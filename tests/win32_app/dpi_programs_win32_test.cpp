// The built programs at 96 and at 144 DPI. Wine takes the system DPI from HKCU\Control Panel\Desktop
// LogPixels when a process starts, so each program is started once with each setting, measured from
// outside and photographed: at 144 DPI its window and controls must be 1.5 times what they are at 96.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"
#include "tests/win32_support/screenshots.h"

namespace movra {
namespace {

using test::find_control;
using test::find_top_window;
using test::wait_for_window;

using test::program_folder;
using test::setup_folder;

// The system DPI for the programs started while this lives; the setting that was there before (or its
// absence) comes back afterwards, so that later tests in the prefix run at the DPI they expect.
class SystemDpiSetting {
  public:
    explicit SystemDpiSetting(DWORD dpi) {
        test::check_status(
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, test::out(key_), nullptr),
            "RegCreateKeyExW(Control Panel\\Desktop)");
        DWORD value = 0, size = sizeof value, type = 0;
        const LSTATUS status =
            RegQueryValueExW(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (status == ERROR_SUCCESS && type == REG_DWORD)
            previous_ = value;
        else if (status != ERROR_FILE_NOT_FOUND && status != ERROR_SUCCESS)
            test::fail_with("RegQueryValueExW(LogPixels)", static_cast<unsigned long>(status));
        test::check_status(write(dpi), "RegSetValueExW(LogPixels)");
    }
    ~SystemDpiSetting() {
        // A destructor cannot fail the test; a restore that fails shows in the later tests' sizes.
        if (previous_)
            write(*previous_);
        else
            RegDeleteValueW(key_.get(), name);
    }
    SystemDpiSetting(const SystemDpiSetting&) = delete;
    SystemDpiSetting& operator=(const SystemDpiSetting&) = delete;

  private:
    static constexpr const wchar_t* name = L"LogPixels";

    LSTATUS write(DWORD dpi) const {
        return RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                              sizeof dpi);
    }

    test::OwnedKey key_;
    std::optional<DWORD> previous_;
};

using test::RunningProgram;

// The field for "Praktijknaam", whatever it holds: the first line of either window's form, so the topmost
// edit on the screen. Its label has no window to find it by: the panel draws it.
HWND topmost_edit(HWND window) {
    HWND topmost = nullptr;
    RECT topmost_rect{LONG_MAX, LONG_MAX, LONG_MAX, LONG_MAX};
    for (HWND child : test::children_of(window)) {
        RECT rect;
        if (_wcsicmp(test::class_of(child).c_str(), L"Edit") != 0 || !IsWindowVisible(child) ||
            !GetWindowRect(child, &rect))
            continue;
        if (rect.top < topmost_rect.top || (rect.top == topmost_rect.top && rect.left < topmost_rect.left)) {
            topmost = child;
            topmost_rect = rect;
        }
    }
    return topmost;
}

struct Control {
    const wchar_t* class_name;
    const wchar_t* text;
    bool topmost_edit;  // found as the topmost edit; the text names it
};

const Control save_button{L"Button", L"opslaan gegevens praktijk/gebruikers", false};
const Control practice_name{L"Edit", L"Praktijknaam", true};
const Control user_grid{L"MovraGrid", L"", false};

struct Program {
    const wchar_t* file;
    const wchar_t* title;
    const wchar_t* screenshot;  // the name's start; the DPI and ".png" follow
    std::vector<Control> controls;
};

const Program programs[] = {
    {L"movra_install.exe",
     L"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a",
     L"installer_main_window",
     {save_button,
      practice_name,
      user_grid,
      {L"Button", L"Installeer koppelapplicatie Movra", false},
      {L"Static", L"i", false}}},
    {L"Movra_praktijkgegevens.exe",
     L"Movra Praktijkgegevens  v1.0a",
     L"editor_main_window",
     {save_button, practice_name, user_grid}},
};

// What the user sees of a main window: its size, its client area, and the controls' places in it.
struct Measurement {
    SIZE outer{}, client{};
    // In the order of Program::controls, each in its parent's client coordinates: a panel aligned to the
    // bottom moves with the client area's height, which the frame's rounding makes differ by a pixel or
    // two, and the controls in it would move along.
    std::vector<RECT> controls;
};

class ProgramsAtTwoDpis : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::stage_setup_folder({L"movra_install.exe", L"Movra_praktijkgegevens.exe", L"movra.bmp"});
        test::install_host();
        // Both runs show the empty forms, whatever earlier tests saved.
        test::forget_practice_data();
    }

    // Starts the program at `dpi`, measures its main window, saves a screenshot and closes it again.
    static Measurement run_at(const Program& program, DWORD dpi) {
        const SystemDpiSetting setting(dpi);
        RunningProgram running(setup_folder + program.file);
        test::MessageBoxPoller boxes(running.id());
        HWND window = wait_for_window([&] { return find_top_window(running.id(), {}, program.title); });
        EXPECT_TRUE(window) << "the main window did not appear";
        if (!window)
            return {};
        // Painted through before the screen is copied: WM_PAINT is sent to the other thread and done.
        EXPECT_TRUE(RedrawWindow(window, nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME));

        Measurement measured;
        RECT outer, client;
        EXPECT_TRUE(GetWindowRect(window, &outer));
        EXPECT_TRUE(GetClientRect(window, &client));
        measured.outer = {outer.right - outer.left, outer.bottom - outer.top};
        measured.client = {client.right, client.bottom};
        for (const Control& control : program.controls) {
            HWND found = control.topmost_edit ? topmost_edit(window)
                                              : find_control(window, control.class_name, control.text);
            EXPECT_TRUE(found) << "no " << std::string(control.text, control.text + wcslen(control.text));
            RECT rect{};
            if (found) {
                GetWindowRect(found, &rect);
                MapWindowPoints(nullptr, GetParent(found), reinterpret_cast<POINT*>(&rect), 2);
            }
            measured.controls.push_back(rect);
        }
        const std::wstring name = std::wstring(program.screenshot) + L"_" + std::to_wstring(dpi) + L"dpi.png";
        test::save_screenshot(window, name);
        EXPECT_TRUE(running.close(window)) << "the program did not end on closing its window";
        EXPECT_TRUE(boxes.texts().empty()) << "a message box appeared";
        return measured;
    }
};

// Within two pixels: each edge rounds on its own, and an edge at 144 DPI lies half a pixel from 1.5 times
// its place at 96 as often as not.
void expect_one_and_a_half(double at_144, double at_96, const char* what) {
    EXPECT_NEAR(at_144, at_96 * 1.5, 2.0) << what;
}

TEST_F(ProgramsAtTwoDpis, At144DpiTheMainWindowsAndTheirControlsAreOneAndAHalfTimesAsLarge) {
    for (const Program& program : programs) {
        SCOPED_TRACE(std::string(program.file, program.file + wcslen(program.file)));
        const Measurement at_96 = run_at(program, 96);
        const Measurement at_144 = run_at(program, 144);
        ASSERT_EQ(at_96.controls.size(), program.controls.size());
        ASSERT_EQ(at_144.controls.size(), program.controls.size());

        // The window's outer size is the layout's, scaled; the frame is the system's, whose width does not
        // scale exactly, so the client area may be off by the frame's rounding as well.
        expect_one_and_a_half(at_144.outer.cx, at_96.outer.cx, "window width");
        expect_one_and_a_half(at_144.outer.cy, at_96.outer.cy, "window height");
        EXPECT_NEAR(at_144.client.cx, at_96.client.cx * 1.5, 4.0) << "client width";
        EXPECT_NEAR(at_144.client.cy, at_96.client.cy * 1.5, 4.0) << "client height";

        for (std::size_t i = 0; i < program.controls.size(); ++i) {
            const Control& control = program.controls[i];
            SCOPED_TRACE(std::string(control.text, control.text + wcslen(control.text)));
            const RECT& small = at_96.controls[i];
            const RECT& large = at_144.controls[i];
            expect_one_and_a_half(large.left, small.left, "left");
            expect_one_and_a_half(large.top, small.top, "top");
            expect_one_and_a_half(large.right - large.left, small.right - small.left, "width");
            expect_one_and_a_half(large.bottom - large.top, small.bottom - small.top, "height");
        }
    }
}

// The program-folder dialog's client area and its folder list, at one DPI.
struct DialogMeasurement {
    SIZE client{};
    SIZE list{};
};

DialogMeasurement program_folder_dialog_at(DWORD dpi) {
    const SystemDpiSetting setting(dpi);
    RunningProgram running(setup_folder + L"movra_install.exe");
    test::MessageBoxPoller boxes(running.id());
    HWND window = wait_for_window([&] { return find_top_window(running.id(), {}, programs[0].title); });
    EXPECT_TRUE(window) << "the main window did not appear";
    if (!window)
        return {};
    HWND field = find_control(window, L"Edit", L"C:\\Program Files (x86)");
    EXPECT_TRUE(field);
    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND dialog = test::wait_for_dialog(running.id(), test::is_directory_dialog);
    EXPECT_TRUE(dialog) << "the dialog did not appear";
    DialogMeasurement measured;
    if (dialog) {
        RECT client, list;
        EXPECT_TRUE(GetClientRect(dialog, &client));
        EXPECT_TRUE(GetWindowRect(GetDlgItem(dialog, test::folder_list), &list));
        measured = {{client.right, client.bottom}, {list.right - list.left, list.bottom - list.top}};
        // Painted through before the screen is copied.
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        const std::wstring name = L"program_folder_dialog_" + std::to_wstring(dpi) + L"dpi.png";
        test::save_screenshot(dialog, name);
        test::press(dialog, IDCANCEL);
        EXPECT_TRUE(test::gone(dialog));
    }
    EXPECT_TRUE(running.close(window));
    EXPECT_TRUE(boxes.texts().empty()) << "a message box appeared";
    return measured;
}

TEST_F(ProgramsAtTwoDpis, At144DpiTheProgramFolderDialogIsOneAndAHalfTimesAsLarge) {
    test::remove_plugin_registration();
    const DialogMeasurement at_96 = program_folder_dialog_at(96);
    const DialogMeasurement at_144 = program_folder_dialog_at(144);
    ASSERT_GT(at_96.client.cx, 0);
    expect_one_and_a_half(at_144.client.cx, at_96.client.cx, "client width");
    expect_one_and_a_half(at_144.client.cy, at_96.client.cy, "client height");
    expect_one_and_a_half(at_144.list.cx, at_96.list.cx, "folder list width");
    expect_one_and_a_half(at_144.list.cy, at_96.list.cy, "folder list height");
}

}  // namespace
}  // namespace movra
