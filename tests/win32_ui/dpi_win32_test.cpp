// The widgets' native windows at another DPI. Windows sends WM_DPICHANGED when a window moves to a monitor
// with another DPI or the user changes the scale; here the test sends it, as Wine's one screen never
// changes. The portable state must stay at 96 DPI throughout, every window and figure must follow the new
// DPI, and going back to 96 must give back exactly the windows there were.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/win32/win32_files.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/screen.h"
#include "tests/win32_support/screenshots.h"
#include "widgets/application.h"
#include "widgets/controls.h"
#include "widgets/form.h"
#include "widgets/grid.h"
#include "widgets/win32/native.h"
#include "widgets/win32/win32_dialogs.h"

namespace movra::ui {

// Cells in failure messages as (row, column) rather than as bytes.
void PrintTo(const CellRef& cell, std::ostream* out) {
    *out << "(" << cell.row << ", " << cell.column << ")";
}

namespace {

using namespace movra::test;
using win32::native_window;

constexpr Color top_color{255, 255, 204};
constexpr Color grid_line{192, 192, 192};
constexpr double factor = 1.5;  // 144 DPI against 96

// A panel of controls above a splitter, and below it a grid, a page control and a rich edit.
struct DpiForm : Form {
    DpiForm() : Form("DpiForm") {
        set_text(u"DPI");
        set_bounds({0, 0, 640, 480});
        set_min_size(500, 400);

        top.set_align(Align::top);
        top.set_bounds({0, 0, 0, 60});
        top.set_color(top_color);
        splitter.set_align(Align::top);
        splitter.set_bounds({0, 0, 0, 4});
        status.set_align(Align::bottom);
        status.set_bounds({0, 0, 0, 19});
        body.set_align(Align::client);

        name.set_bounds({60, 8, 160, 21});
        name.set_hint(u"je naam");
        ok.set_text(u"OK");
        ok.set_bounds({240, 8, 75, 25});
        info.set_text(u"i");
        info.set_bounds({330, 8, 42, 45});
        info.set_font(
            {.name = u"MS Sans Serif", .height = font_height_for_points(18), .bold = true, .italic = true});

        grid.set_bounds({8, 8, 300, 150});
        grid.set_font({.name = u"Tahoma", .height = -11});
        grid.set_columns({
            {.width = 20, .color = colors::window, .font_color = colors::red, .bold = true},
            {.width = 107, .color = colors::window, .font_color = colors::black},
            {.width = 82, .color = colors::window, .font_color = colors::black},
        });
        pages.set_bounds({320, 8, 200, 100});
        sheet.set_align(Align::client);
        sheet.set_text(u"  Blad  ");
        sheet_edit.set_bounds({8, 8, 120, 21});
        rich.set_bounds({320, 116, 200, 60});
    }

    Panel top{this, "top"};
    Splitter splitter{this, "splitter"};
    StatusBar status{this, "status"};
    Panel body{this, "body"};
    Label label{&top, "label", u"Naam", 8, 12};
    Edit name{&top, "name"};
    Button ok{&top, "ok"};
    StaticText info{&top, "info"};
    TAdvColumnGrid grid{&body, "grid"};
    PageControl pages{&body, "pages"};
    TabSheet sheet{&pages, "sheet"};
    Edit sheet_edit{&sheet, "sheet_edit"};
    RichEdit rich{&body, "rich"};
};

// What a window looks like from outside: where it is and the height of its font.
struct NativeState {
    RECT rect{};
    LONG font_height = 0;
    bool operator==(const NativeState& other) const {
        return EqualRect(&rect, &other.rect) && font_height == other.font_height;
    }
};

void PrintTo(const NativeState& state, std::ostream* out) {
    *out << "(" << state.rect.left << ", " << state.rect.top << ")-(" << state.rect.right << ", "
         << state.rect.bottom << ") font " << state.font_height;
}

class Win32Dpi : public ::testing::Test {
  protected:
    MessageBoxHook boxes;
    movra::Win32FileSystem files;
    Win32Dialogs dialogs{files};
    Application application{dialogs};
    DpiForm form;

    void SetUp() override {
        form.show();
        pump();
    }
    void TearDown() override {
        for (const ShownBox& box : boxes.take())
            ADD_FAILURE() << "unexpected message box: " << box.text;
    }

    HWND window() const { return native_window(form); }
    HWND grid() const { return native_window(form.grid); }

    // Every widget below the form: with a window of its own, or drawn by its parent's (the label).
    std::vector<const Widget*> widgets() const {
        return {&form.top,  &form.splitter, &form.status, &form.body,  &form.label,      &form.name, &form.ok,
                &form.info, &form.grid,     &form.pages,  &form.sheet, &form.sheet_edit, &form.rich};
    }

    // Where a widget is in its parent's window, and the height of the font it is drawn in.
    static NativeState native_state(const Widget& widget) {
        if (const auto drawn = win32::drawn_area(widget))
            return {drawn->rect, font_of(drawn->font).lfHeight};
        HWND control = native_window(widget);
        return {rect_in_parent(control), font_of(control).lfHeight};
    }

    std::map<const Widget*, NativeState> native_states() const {
        std::map<const Widget*, NativeState> states;
        for (const Widget* widget : widgets())
            states[widget] = native_state(*widget);
        return states;
    }

    std::map<const Widget*, Rect> portable_bounds() const {
        std::map<const Widget*, Rect> bounds;
        for (const Widget* widget : widgets())
            bounds[widget] = widget->bounds();
        return bounds;
    }

    // WM_DPICHANGED as Windows sends it. Without a rectangle of the test's own, the one suggested is the
    // same frame around the client area the layout needs at the new DPI (Wine's frame stays at the system
    // DPI): the layout's client area is then the one it was.
    void change_dpi(int dpi, std::optional<RECT> rectangle = std::nullopt) {
        RECT outer, client;
        ASSERT_TRUE(GetWindowRect(window(), &outer));
        ASSERT_TRUE(GetClientRect(window(), &client));
        const int frame_width = (outer.right - outer.left) - client.right;
        const int frame_height = (outer.bottom - outer.top) - client.bottom;
        RECT suggested = rectangle.value_or(
            RECT{outer.left, outer.top,
                 outer.left + frame_width + MulDiv(form.client_width(), dpi, USER_DEFAULT_SCREEN_DPI),
                 outer.top + frame_height + MulDiv(form.client_height(), dpi, USER_DEFAULT_SCREEN_DPI)});
        SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        pump();
    }

    // The rich edit's zoom as numerator and denominator; both zero for none.
    std::pair<int, int> rich_edit_zoom() const {
        int numerator = -1, denominator = -1;
        SendMessageW(native_window(form.rich), EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator),
                     reinterpret_cast<LPARAM>(&denominator));
        return {numerator, denominator};
    }

    // A point of the grid's client area at 144 DPI, from a point of its 96-DPI layout.
    static LPARAM scaled_point(double x, double y) {
        return MAKELPARAM(static_cast<int>(x * factor), static_cast<int>(y * factor));
    }
};

void expect_scaled(const RECT& native, const Rect& portable) {
    EXPECT_NEAR(native.left, portable.left * factor, 1.0);
    EXPECT_NEAR(native.top, portable.top * factor, 1.0);
    EXPECT_NEAR(native.right - native.left, portable.width * factor, 1.0);
    EXPECT_NEAR(native.bottom - native.top, portable.height * factor, 1.0);
}

TEST_F(Win32Dpi, At144DpiEveryWindowIsScaledAndThePortableStateStaysAt96) {
    const auto bounds_before = portable_bounds();
    const int client_width = form.client_width(), client_height = form.client_height();
    change_dpi(144);

    // The layout did not move: the new client area holds the same 96-DPI layout.
    EXPECT_EQ(portable_bounds(), bounds_before);
    EXPECT_EQ(form.client_width(), client_width);
    EXPECT_EQ(form.client_height(), client_height);
    RECT client;
    ASSERT_TRUE(GetClientRect(window(), &client));
    EXPECT_NEAR(client.right, client_width * factor, 1.0);
    EXPECT_NEAR(client.bottom, client_height * factor, 1.0);

    for (const Widget* widget : widgets()) {
        SCOPED_TRACE(widget->name());
        const RECT native = native_state(*widget).rect;
        if (widget == &form.label) {
            // Sized to its caption in the scaled font: placed at the scaled point, taller than at 96, and
            // drawn by its panel.
            EXPECT_NEAR(native.left, 8 * factor, 1.0);
            EXPECT_NEAR(native.top, 12 * factor, 1.0);
            EXPECT_GE(native.bottom - native.top, 13 * factor - 1);
            EXPECT_NEAR(native_state(form.label).font_height, -11 * factor, 1.0);
            EXPECT_EQ(win32::drawn_area(form.label)->window, native_window(form.top));
        } else if (widget == &form.sheet) {
            expect_scaled(native, form.pages.client_rect());
        } else {
            expect_scaled(native, widget->bounds());
        }
    }

    struct FontCase {
        const Widget& widget;
        LONG height_at_96;
    };
    const FontCase fonts[] = {{form.name, -11}, {form.info, -24}, {form.grid, -11}, {form.sheet_edit, -11}};
    for (const FontCase& c : fonts) {
        SCOPED_TRACE(c.widget.name());
        EXPECT_NEAR(font_of(native_window(c.widget)).lfHeight, c.height_at_96 * factor, 1.0);
        EXPECT_EQ(c.widget.font().height, c.height_at_96) << "the portable font stays at 96 DPI";
    }

    // The smallest size the user can drag the frame to.
    MINMAXINFO limits{};
    SendMessageW(window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 750);
    EXPECT_EQ(limits.ptMinTrackSize.y, 600);

    // The tooltip wraps at a scaled width and shows its text in a scaled font.
    const TooltipSearch tip = find_tooltip_of(native_window(form.name));
    ASSERT_TRUE(tip.tooltip);
    EXPECT_EQ(SendMessageW(tip.tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 600);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    EXPECT_NEAR(font_of(tip.tooltip).lfHeight, metrics.lfStatusFont.lfHeight * factor, 1.0);

    // The rich edit's device context stays at the system's 96 DPI: a zoom of 144/96 makes up for it.
    const auto [numerator, denominator] = rich_edit_zoom();
    EXPECT_EQ(numerator * 96, denominator * 144);
    EXPECT_GT(numerator, 0);

    pump();
    save_screenshot(window(), L"widgets_dpi_form_144dpi.png");
}

TEST_F(Win32Dpi, GridRowsColumnsAndMouseAt144Dpi) {
    change_dpi(144);
    // Clicks at the scaled centres of cells reach those cells; at 96-DPI coordinates several of these
    // points would lie in other cells or beyond the last column.
    struct Click {
        double x, y;  // in the 96-DPI layout of the grid
        CellRef cell;
    };
    const Click clicks[] = {
        {10, 11.5, {0, 0}},
        {20 + 53.5, 23 + 11.5, {1, 1}},
        {127 + 41, 3 * 23 + 11.5, {3, 2}},
        {127 + 80, 5 * 23 + 11.5, {5, 2}},
        {20 + 2, 2 * 23 + 2, {2, 1}},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(::testing::Message() << click.x << "," << click.y);
        const LPARAM point = scaled_point(click.x, click.y);
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(grid(), WM_LBUTTONUP, 0, point);
        EXPECT_EQ(form.grid.current(), click.cell);
    }
    // Beyond the last column nothing is hit.
    form.grid.set_current({0, 0});
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, scaled_point(209 + 20, 11.5));
    EXPECT_EQ(form.grid.current(), (CellRef{0, 0}));

    // A page is as many scaled rows as fit.
    RECT client;
    ASSERT_TRUE(GetClientRect(grid(), &client));
    EXPECT_NEAR(static_cast<double>(scroll_info(grid(), SB_VERT).nPage), client.bottom / (23 * factor), 1.0);

    // The in-place editor lies over its scaled cell.
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, scaled_point(20 + 53.5, 23 + 11.5));
    SendMessageW(grid(), WM_KEYDOWN, VK_F2, 0);
    HWND editor = FindWindowExW(grid(), nullptr, L"Edit", nullptr);
    ASSERT_TRUE(editor);
    const RECT over = rect_in_parent(editor);
    EXPECT_GE(over.left, 20 * factor - 1);
    EXPECT_LE(over.right, 127 * factor + 1);
    EXPECT_GT(over.right - over.left, 100 * factor);
    EXPECT_GE(over.top, 23 * factor - 1);
    EXPECT_LE(over.bottom, 46 * factor + 1);
    SendMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
    pump();

    // The painting agrees with the hit test: the grid line under the first row is at the scaled height.
    const ScreenPixels screen(grid());
    const int line_y = static_cast<int>(std::lround(23 * factor)) - 1;
    EXPECT_EQ(screen.at(static_cast<int>(60 * factor), line_y), grid_line);
    EXPECT_NE(screen.at(static_cast<int>(60 * factor), 23 - 1), grid_line) << "a line at the 96-DPI height";
}

TEST_F(Win32Dpi, SplitterDragsMoveTheLayoutByWholeLayoutPixels) {
    change_dpi(144);
    HWND splitter = native_window(form.splitter);
    struct Step {
        int mouse_y;     // in the splitter's window, which moves along with each step
        int top_height;  // of the panel above it, at 96 DPI
    };
    // The grab is at y 1. Thirty window pixels are twenty layout pixels; one window pixel is less than a
    // layout pixel and waits; two are one.
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 1));
    const Step steps[] = {{31, 80}, {2, 80}, {3, 81}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mouse_y);
        SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, step.mouse_y));
        EXPECT_EQ(form.top.bounds().height, step.top_height);
        EXPECT_NEAR(rect_in_parent(native_window(form.top)).bottom, step.top_height * factor, 1.0);
        EXPECT_NEAR(rect_in_parent(splitter).top, step.top_height * factor, 1.0);
    }
    SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(50, 3));
}

TEST_F(Win32Dpi, SizesFromTheWindowComeBackAt96AndScrollingIsScaled) {
    change_dpi(144);
    // A size from the program: the window is 1.5 times as large, at the screen position given.
    form.set_bounds({100, 50, 640, 600});
    pump();
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(window(), &outer));
    ASSERT_TRUE(GetClientRect(window(), &client));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right - outer.left, 960);
    EXPECT_EQ(outer.bottom - outer.top, 900);
    EXPECT_NEAR(form.client_width(), client.right / factor, 0.5);
    EXPECT_NEAR(form.client_height(), client.bottom / factor, 0.5);

    // The user dragging the frame: the layout gets the size back at 96 DPI.
    ASSERT_TRUE(SetWindowPos(window(), nullptr, 0, 0, 900, 750, SWP_NOMOVE | SWP_NOZORDER));
    pump();
    ASSERT_TRUE(GetClientRect(window(), &client));
    EXPECT_EQ(form.bounds().width, 600);
    EXPECT_EQ(form.bounds().height, 500);
    EXPECT_NEAR(form.body.bounds().width, client.right / factor, 0.5);
    EXPECT_NEAR(rect_in_parent(native_window(form.status)).bottom, client.bottom, 1.0);

    // Smaller than its content: the scroll range is the content's scaled extent, and a line is scaled too.
    form.set_content_size(700, 520);
    form.set_bounds({0, 0, 520, 400});
    pump();
    ASSERT_TRUE(GetClientRect(window(), &client));
    const SCROLLINFO vertical = scroll_info(window(), SB_VERT);
    EXPECT_EQ(vertical.nMax, 779);
    EXPECT_EQ(static_cast<LONG>(vertical.nPage), client.bottom);
    EXPECT_EQ(scroll_info(window(), SB_HORZ).nMax, 1049);
    SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(rect_in_parent(native_window(form.top)).top, -24);
    EXPECT_EQ(form.top.bounds().top, 0) << "portable positions stay unscrolled";
    SendMessageW(window(), WM_VSCROLL, SB_BOTTOM, 0);
    const int bottom_at_144 = 780 - client.bottom;
    EXPECT_EQ(rect_in_parent(native_window(form.top)).top, -bottom_at_144);

    // Back at 96 DPI in a window of two thirds the size, the scroll position is converted rather than
    // carried over in window pixels, which would run past the end and stop there.
    ASSERT_TRUE(GetWindowRect(window(), &outer));
    change_dpi(96, RECT{outer.left, outer.top, outer.left + (outer.right - outer.left) * 2 / 3,
                        outer.top + (outer.bottom - outer.top) * 2 / 3});
    ASSERT_TRUE(GetClientRect(window(), &client));
    EXPECT_EQ(scroll_info(window(), SB_VERT).nMax, 519);
    EXPECT_LT(bottom_at_144 / factor, 520 - client.bottom) << "the test needs room below the position";
    EXPECT_NEAR(rect_in_parent(native_window(form.top)).top, -bottom_at_144 / factor, 1.0);
}

TEST_F(Win32Dpi, BackAt96EveryWindowIsWhereItWas) {
    const auto before = native_states();
    RECT outer_before;
    ASSERT_TRUE(GetWindowRect(window(), &outer_before));
    const TooltipSearch tip = find_tooltip_of(native_window(form.name));
    ASSERT_TRUE(tip.tooltip);
    const LONG tip_font = font_of(tip.tooltip).lfHeight;

    change_dpi(144);
    change_dpi(120);
    change_dpi(96);

    for (const auto& [widget, state] : native_states()) {
        SCOPED_TRACE(widget->name());
        EXPECT_EQ(state, before.at(widget));
    }
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window(), &outer));
    EXPECT_TRUE(EqualRect(&outer, &outer_before));
    EXPECT_EQ(SendMessageW(tip.tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
    EXPECT_EQ(font_of(tip.tooltip).lfHeight, tip_font);
    EXPECT_EQ(rich_edit_zoom(), std::make_pair(0, 0)) << "no zoom at the system DPI";
}

}  // namespace
}  // namespace movra::ui
