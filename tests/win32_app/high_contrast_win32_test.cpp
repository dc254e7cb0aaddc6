// The installer's main window in high contrast under Wine. Wine cannot switch high contrast on
// (SPI_SETHIGHCONTRAST fails) but does take new system colours: the system facts say high contrast is on,
// SetSysColors gives a black scheme, and the window must follow it when told of the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "installer/main_window.h"
#include "platform/fake/fake_system.h"
#include "platform/win32/win32_platform.h"
#include "tests/doubles/recording_dialogs.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/screen.h"
#include "tests/win32_support/screenshots.h"
#include "widgets/palette.h"
#include "widgets/win32/handles.h"
#include "widgets/win32/native.h"

namespace movra {
namespace {

using test::save_screenshot;
using ui::win32::native_window;

// The six system colour slots the test rewrites; black_scheme gives one colour per slot in the
// same order, since SetSysColors pairs the two arrays by index.
constexpr int scheme_elements[] = {COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                   COLOR_BTNTEXT, COLOR_GRAYTEXT,   COLOR_HIGHLIGHT};
constexpr COLORREF black_scheme[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),
                                     RGB(255, 255, 255), RGB(0, 255, 0),     RGB(26, 235, 255)};

// Reads what is actually on the screen, not what the widget meant to paint: the client point goes
// through ClientToScreen, then GetPixel on a screen DC, so a window lying on top would change the
// answer.
COLORREF screen_pixel(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    const test::ScreenDc screen;
    return GetPixel(screen.get(), point.x, point.y);
}

class HighContrastWin32 : public ::testing::Test {
  protected:
    Win32Platform machine;
    FakeSystem facts;
    ui::RecordingDialogs dialogs;
    ui::Application application{dialogs};
    // The scheme as found. SetSysColors is system-wide, so TearDown puts these back even when a
    // test fails halfway; otherwise later tests would inherit the black scheme.
    COLORREF before[std::size(scheme_elements)] = {};

    void SetUp() override {
        machine.registry.create_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX\\");
        for (std::size_t i = 0; i < std::size(scheme_elements); ++i)
            before[i] = GetSysColor(scheme_elements[i]);
        // Routes the palette to the fake facts and the real system colours; TearDown unhooks it
        // with two nullptrs.
        ui::set_palette_source(&facts, ui::win32::system_color);
    }
    void TearDown() override {
        SetSysColors(static_cast<int>(std::size(scheme_elements)), scheme_elements, before);
        // Lets the colour-change messages be handled before the palette source is unhooked.
        test::pump(100);
        ui::set_palette_source(nullptr, nullptr);
    }
};

TEST_F(HighContrastWin32, TheMainWindowTakesTheSystemColoursWhenHighContrastComesOn) {
    TForm1 form(machine.platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    form.show();
    // Gives the windows time to paint before any pixel is read.
    test::pump(300);
    HWND window = native_window(form);
    HWND grid = native_window(form.AdvColumnGrid1);
    HWND banner = native_window(form.Panel1);
    // Off: the layout's colours.
    EXPECT_EQ(screen_pixel(grid, 200, 100), RGB(255, 255, 255)) << "a white grid";
    EXPECT_EQ(screen_pixel(banner, 600, 5), RGB(240, 240, 240)) << "the banner's face";

    // The flag comes first: the window reacts when told of the colour change, and by then it must
    // already see high contrast on.
    facts.high_contrast_on = true;
    ASSERT_TRUE(SetSysColors(static_cast<int>(std::size(scheme_elements)), scheme_elements, black_scheme))
        << GetLastError();
    // Time for the change notice to reach the window and for it to repaint.
    test::pump(500);
    EXPECT_TRUE(ui::high_contrast());
    EXPECT_EQ(screen_pixel(grid, 200, 100), RGB(0, 0, 0)) << "the grid in the window colour";
    EXPECT_EQ(screen_pixel(banner, 600, 5), RGB(0, 0, 0)) << "the banner in the face colour";
    EXPECT_EQ(screen_pixel(native_window(form.Panel4), 10, 2), RGB(26, 235, 255))
        << "the strip in the highlight";
    save_screenshot(window, L"installer_high_contrast.png");

    // Off again: exactly the layout's colours once more.
    facts.high_contrast_on = false;
    // The return value goes unchecked here because TearDown restores the same colours again.
    SetSysColors(static_cast<int>(std::size(scheme_elements)), scheme_elements, before);
    test::pump(500);
    EXPECT_EQ(screen_pixel(grid, 200, 100), RGB(255, 255, 255));
    // Green, where high contrast gave RGB(26, 235, 255): the layout's own colour comes back, not
    // the system highlight of the moment.
    EXPECT_EQ(screen_pixel(native_window(form.Panel4), 10, 2), RGB(0, 128, 0)) << "the green strip";
}

}  // namespace
}  // namespace movra
