// The Win32 backend for real: a form with one control of each kind, shown under Wine, driven through its
// native windows the way the user (or another program) drives them, and checked through those windows and
// the pixels on the screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>
#include <richedit.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/win32_files.h"
#include "tests/screenshot/screenshot.h"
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
namespace {

using namespace movra::test;
using win32::native_window;

// Exercises the Win32 widget backend end to end: a TestForm holding one widget of each kind is
// shown, then the tests send window messages, post keys through the message loop or move the real
// cursor, and check the native windows, the portable state and pixels read back from the screen.
// Each test gets a freshly shown and pumped form, with a MessageBoxHook whose leftover boxes fail
// the test at TearDown. Helpers turn grid cells into client points and find the grid's in-place
// editor. upper_color is the upper panel's fill, which the pixel tests look for around and under
// its label.
constexpr Color upper_color{255, 255, 204};

// One control of each kind: a banner with a coloured strip, a panel of edits and buttons under a splitter,
// and below it the grid, a page control, a memo and a rich edit.
struct TestForm : Form {
    TestForm() : Form("TestForm") {
        set_text(u"Proefvenster");
        set_client_size(700, 520);

        // Top-aligned widgets stack in the order they were created: the 41-pixel banner, then
        // upper at y 41 with 110, then the splitter at 151; status takes the bottom 19 and lower
        // fills the rest. The tests use these offsets, 41 above all, to place label pixels on the
        // form.
        banner.set_align(Align::top);
        banner.set_bounds({0, 0, 0, 41});
        banner.set_caption_left(true);
        banner.set_text(u"   Banner");
        // font_height_for_points(10) gives -13 and 18 points gives -24, as FontsComeFromTheWidgets
        // checks.
        banner.set_font({.name = u"MS Sans Serif", .height = font_height_for_points(10), .bold = true});
        banner.set_font_color(colors::green);
        strip.set_align(Align::bottom);
        strip.set_bounds({0, 0, 0, 5});
        // The strip fills the banner's bottom 5 pixels, y 36 to 41, where the drawing test looks
        // for teal.
        strip.set_color(colors::teal);
        upper.set_align(Align::top);
        upper.set_bounds({0, 0, 0, 110});
        upper.set_color(upper_color);
        splitter.set_align(Align::top);
        splitter.set_bounds({0, 0, 0, 4});
        status.set_align(Align::bottom);
        status.set_bounds({0, 0, 0, 19});
        lower.set_align(Align::client);

        // The name edit sits right of the label at x 8, y 12; its x 80 and y 8 are also where the
        // drawing test finds white inside it.
        name.set_bounds({80, 8, 200, 21});
        name.set_hint(u"je naam");
        secret.set_bounds({80, 35, 200, 21});
        secret.set_password(true);
        ok.set_text(u"OK");
        ok.set_bounds({300, 8, 75, 25});
        off.set_text(u"Uit");
        off.set_bounds({300, 38, 75, 25});
        // Starts disabled, so the button test sees a click ignored before it enables it.
        off.set_enabled(false);
        info.set_text(u"i");
        info.set_bounds({400, 8, 42, 45});
        info.set_font(
            {.name = u"MS Sans Serif", .height = font_height_for_points(18), .bold = true, .italic = true});
        info.set_font_color(colors::navy);
        info.set_hint(u"uitleg");

        // The columns are 20 + 107 + 82 + 200 = 409 wide in a 440-wide grid, so x 430 lies right
        // of the last column. Column 0 carries the red bold mark, column 2 masks its text, and
        // column 3 is grey on the button face and cannot be edited.
        grid.set_bounds({8, 8, 440, 204});
        grid.set_font({.name = u"Tahoma", .height = -11});
        grid.set_columns({
            {.width = 20, .color = colors::window, .font_color = colors::red, .bold = true},
            {.width = 107, .color = colors::window, .font_color = colors::black},
            {.width = 82, .color = colors::window, .font_color = colors::black, .password = true},
            {.width = 200, .color = colors::button_face, .font_color = colors::grey, .read_only = true},
        });
        grid.set_hint(u"rooster");
        pages.set_bounds({460, 8, 230, 120});
        sheet.set_align(Align::client);
        // The spaces are part of the caption; the page test compares the tab text with them.
        sheet.set_text(u"  Blad  ");
        sheet_edit.set_bounds({8, 8, 150, 21});
        memo.set_bounds({460, 135, 230, 40});
        rich.set_bounds({460, 180, 230, 40});
    }

    // The members are constructed before the constructor's body runs, in this order, so every
    // parent exists before its children and the body can set them all up.
    Panel banner{this, "banner"};
    Panel strip{&banner, "strip"};
    Panel upper{this, "upper"};
    Splitter splitter{this, "splitter"};
    StatusBar status{this, "status"};
    Panel lower{this, "lower"};
    // A Label gets its caption and position at construction and no window of its own; the upper
    // panel draws it.
    Label label{&upper, "label", u"Naam", 8, 12};
    Edit name{&upper, "name"};
    Edit secret{&upper, "secret"};
    Button ok{&upper, "ok"};
    Button off{&upper, "off"};
    StaticText info{&upper, "info"};
    TAdvColumnGrid grid{&lower, "grid"};
    PageControl pages{&lower, "pages"};
    TabSheet sheet{&pages, "sheet"};
    Edit sheet_edit{&sheet, "sheet_edit"};
    Memo memo{&lower, "memo"};
    RichEdit rich{&lower, "rich"};
};

class Win32Widgets : public ::testing::Test {
  protected:
    MessageBoxHook boxes;
    movra::Win32FileSystem files;
    Win32Dialogs dialogs{files};
    Application application{dialogs};
    // Declared last, the form is destroyed before the application and dialogs it uses.
    TestForm form;

    void SetUp() override {
        form.show();
        // Pumped so the shown form has laid out and painted before a test reads it.
        pump();
    }
    void TearDown() override {
        for (const ShownBox& box : boxes.take())
            ADD_FAILURE() << "unexpected message box: " << box.text;
    }

    HWND grid() const { return native_window(form.grid); }

    // The centre of a cell while the grid shows row `top` first.
    LPARAM cell_point(CellRef cell, std::size_t top = 0) const {
        // x adds up the widths of the columns to the left plus half the cell's own; y counts rows
        // from the top row shown. With a row height of 23, as the tests assume, cell {3,0} at top
        // 0 gives x 10 and y 3 * 23 + 11 = 80. cell.row must be at least top, or the unsigned
        // difference wraps.
        int x = 0;
        for (std::size_t c = 0; c < cell.column; ++c)
            x += form.grid.columns()[c].width;
        x += form.grid.columns()[cell.column].width / 2;
        const int y = static_cast<int>(cell.row - top) * form.grid.row_height() + form.grid.row_height() / 2;
        return MAKELPARAM(x, y);
    }
    // The grid's in-place editor is its Edit child; null while none is open.
    HWND editor() const { return FindWindowExW(grid(), nullptr, L"Edit", nullptr); }
    // The grid scrolls by rows, so this counts rows above the top one shown.
    int scroll_position() const { return scroll_info(grid(), SB_VERT).nPos; }
};

TEST_F(Win32Widgets, EveryWidgetHasItsControlAtItsPlace) {
    struct Expected {
        const Widget& widget;
        const wchar_t* class_name;
    };
    const Expected all[] = {
        {form, L"MovraForm"},
        {form.banner, L"MovraPanel"},
        {form.strip, L"MovraPanel"},
        {form.upper, L"MovraPanel"},
        {form.splitter, L"MovraSplitter"},
        {form.status, STATUSCLASSNAMEW},
        {form.lower, L"MovraPanel"},
        {form.name, L"Edit"},
        {form.secret, L"Edit"},
        {form.ok, L"Button"},
        {form.off, L"Button"},
        {form.info, L"Static"},
        {form.grid, L"MovraGrid"},
        {form.pages, WC_TABCONTROLW},
        {form.sheet, L"MovraPanel"},
        {form.sheet_edit, L"Edit"},
        {form.memo, L"Edit"},
        {form.rich, RICHEDIT_CLASSW},
    };
    for (const auto& [widget, class_name] : all) {
        SCOPED_TRACE(widget.name());
        HWND window = native_window(widget);
        ASSERT_TRUE(window);
        const std::wstring name = class_of(window);
        EXPECT_EQ(_wcsicmp(name.c_str(), class_name), 0) << name;
        // The form has no parent, and the sheet is placed by its page control rather than by its
        // own bounds, as checked below.
        if (&widget == &form || &widget == &form.sheet)
            continue;
        // Children sit in their parent's window, where their portable bounds say.
        EXPECT_EQ(GetParent(window), native_window(*widget.parent()));
        EXPECT_TRUE(same_place(rect_in_parent(window), widget.bounds()));
        EXPECT_FALSE(win32::drawn_area(widget)) << "a window of its own is not drawn by its parent";
    }
    // The label has no window: its panel draws it where its bounds say, as wide as its caption in its
    // font rather than the portable estimate of its width.
    EXPECT_FALSE(native_window(form.label));
    const auto label = win32::drawn_area(form.label);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->window, native_window(form.upper));
    EXPECT_EQ(label->rect.left, 8);
    EXPECT_EQ(label->rect.top, 12);
    const SIZE caption = caption_size(label->font, L"Naam");
    EXPECT_EQ(label->rect.right - label->rect.left, caption.cx);
    EXPECT_NE(caption.cx, form.label.bounds().width) << "the test cannot tell the caption from the estimate";
    // Never lower than 13 pixels, even for a caption whose font is smaller.
    EXPECT_EQ(label->rect.bottom - label->rect.top, std::max<LONG>(13, caption.cy));
    EXPECT_EQ(std::wstring(font_of(label->font).lfFaceName), L"MS Sans Serif");
    // The label sets no font, so it is drawn in the default one.
    EXPECT_EQ(font_of(label->font).lfHeight, -11);
    // Tab sheets fill the page area of their page control.
    EXPECT_TRUE(same_place(rect_in_parent(native_window(form.sheet)), form.pages.client_rect()));
    EXPECT_TRUE(IsWindowVisible(native_window(form.sheet_edit)));
}

TEST_F(Win32Widgets, FormSizeFollowsTheClientSizeAndStaysCentred) {
    HWND window = native_window(form);
    RECT client, outer, work;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(client.right, 700);
    EXPECT_EQ(client.bottom, 520);
    EXPECT_EQ(form.client_width(), 700);
    EXPECT_EQ(form.client_height(), 520);
    // The portable bounds are the outer window rectangle on the screen, frame included.
    EXPECT_EQ(form.bounds(),
              (Rect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}));
    // Centred on the work area, within a pixel for odd differences.
    EXPECT_NEAR((outer.left + outer.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (work.top + work.bottom) / 2, 1);
    EXPECT_EQ(window_text(window), L"Proefvenster");

    form.set_min_size(600, 450);
    MINMAXINFO limits{};
    // Sent directly with a zeroed structure: the form itself has to fill in the minimum it was
    // given.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 600);
    EXPECT_EQ(limits.ptMinTrackSize.y, 450);

    // A new outer size from the program: the window takes it, the layout follows the real client area.
    form.set_bounds({100, 50, 640, 600});
    pump();
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_EQ(form.client_width(), client.right);
    EXPECT_EQ(form.client_height(), client.bottom);
    EXPECT_EQ(form.lower.bounds().width, client.right);
    EXPECT_EQ(form.status.bounds().bottom(), client.bottom);
    EXPECT_TRUE(same_place(rect_in_parent(native_window(form.lower)), form.lower.bounds()));

    // The window system resizing it (the user dragging the frame) reaches the layout too.
    SetWindowPos(window, nullptr, 0, 0, 660, 560, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    GetClientRect(window, &client);
    EXPECT_EQ(form.bounds().width, 660);
    EXPECT_EQ(form.lower.bounds().width, client.right);
    EXPECT_TRUE(same_place(rect_in_parent(native_window(form.status)), form.status.bounds()));
}

TEST_F(Win32Widgets, SmallerThanItsContentTheFormScrollsItsChildren) {
    HWND window = native_window(form);
    // Content of 700 by 520 in a 400 by 300 window needs both scroll bars.
    form.set_content_size(700, 520);
    form.set_bounds({0, 0, 400, 300});
    pump();
    EXPECT_TRUE(style_of(window) & WS_VSCROLL);
    EXPECT_TRUE(style_of(window) & WS_HSCROLL);
    // The content keeps its full size and scrolls instead of squeezing into the window.
    EXPECT_EQ(form.client_width(), 700);
    EXPECT_EQ(form.client_height(), 520);
    EXPECT_EQ(form.lower.bounds().width, 700);
    RECT client;
    GetClientRect(window, &client);
    SCROLLINFO info = scroll_info(window, SB_VERT);
    // The range runs from 0 to the content height less one, and the page is the visible client
    // height.
    EXPECT_EQ(info.nMax, 519);
    EXPECT_EQ(static_cast<LONG>(info.nPage), client.bottom);

    // One line down on each bar moves the children by 16 pixels, so the banner sits at -16 and
    // upper at 41 - 16 = 25.
    SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(window, WM_HSCROLL, SB_LINEDOWN, 0);
    const RECT banner = rect_in_parent(native_window(form.banner));
    EXPECT_EQ(banner.top, -16);
    EXPECT_EQ(banner.left, -16);
    EXPECT_EQ(form.banner.bounds().top, 0) << "portable positions stay unscrolled";
    EXPECT_EQ(rect_in_parent(native_window(form.upper)).top, 41 - 16);

    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    info = scroll_info(window, SB_VERT);
    // The bottom position is the content height minus the visible height, the last one that still
    // fills the page.
    EXPECT_EQ(info.nPos, 520 - client.bottom);
    EXPECT_EQ(rect_in_parent(native_window(form.banner)).top, -(520 - client.bottom));

    // Large enough again: no bars, nothing scrolled.
    form.set_bounds({0, 0, 900, 700});
    pump();
    EXPECT_FALSE(style_of(window) & WS_VSCROLL);
    EXPECT_FALSE(style_of(window) & WS_HSCROLL);
    EXPECT_EQ(rect_in_parent(native_window(form.banner)).top, 0);
    EXPECT_EQ(rect_in_parent(native_window(form.banner)).left, 0);
}

TEST_F(Win32Widgets, TypingIntoTheEditRaisesOnChangeOnceAndProgramTextDoesNotEcho) {
    HWND name = native_window(form.name);
    int changes = 0;
    form.name.OnChange = [&] { ++changes; };

    // WM_SETTEXT stands for text changed through the native window rather than through set_text.
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Jansen"));
    pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.name.text(), u"Jansen");

    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Jansen"));
    pump();
    EXPECT_EQ(changes, 1) << "the same text again is no change";

    form.name.set_text(u"De Linde");
    pump();
    EXPECT_EQ(window_text(name), L"De Linde");
    EXPECT_EQ(changes, 2) << "set_text raises OnChange itself, the native echo must not add one";
    EXPECT_EQ(form.name.text(), u"De Linde");
}

TEST_F(Win32Widgets, EditModesFollowThePortableState) {
    HWND name = native_window(form.name);
    HWND secret = native_window(form.secret);
    EXPECT_FALSE(style_of(name) & ES_PASSWORD);
    EXPECT_TRUE(style_of(secret) & ES_PASSWORD);
    // A password edit shows '*' for every character.
    EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_FALSE(style_of(name) & ES_READONLY);

    form.name.set_read_only(true);
    form.secret.set_password(false);
    // The styles change on the live windows at once, with no pump between.
    EXPECT_TRUE(style_of(name) & ES_READONLY);
    EXPECT_FALSE(style_of(secret) & ES_PASSWORD);

    // What the user types into a read-only field does not reach the portable text.
    form.name.set_text(u"vast");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"anders"));
    pump();
    EXPECT_EQ(form.name.text(), u"vast");
}

TEST_F(Win32Widgets, FocusAndClicksReachTheirEvents) {
    int name_enters = 0, name_clicks = 0, info_clicks = 0, label_clicks = 0;
    form.name.OnEnter = [&] { ++name_enters; };
    form.name.OnClick = [&] { ++name_clicks; };
    form.info.OnClick = [&] { ++info_clicks; };
    form.label.OnClick = [&] { ++label_clicks; };

    // Focus is elsewhere first, so moving it to the name edit is an entry.
    SetFocus(native_window(form.secret));
    pump();
    SetFocus(native_window(form.name));
    pump();
    EXPECT_EQ(name_enters, 1);
    EXPECT_EQ(name_clicks, 0) << "focus alone is no click";

    SetFocus(native_window(form.secret));
    // Focus goes elsewhere first, so the click is what brings it back to the edit.
    SendMessageW(native_window(form.name), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_NE(GetCapture(), native_window(form.name)) << "a click handler may open a dialog";
    SendMessageW(native_window(form.name), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pump();
    EXPECT_EQ(name_clicks, 1);
    EXPECT_EQ(name_enters, 2) << "the click focused the edit";

    // The focus coming back from a message box does not enter the edit again.
    dialogs.show_message(u"Even iets anders");
    pump();
    EXPECT_EQ(boxes.take().size(), 1u);
    EXPECT_EQ(GetFocus(), native_window(form.name));
    EXPECT_EQ(name_enters, 2);

    SendMessageW(native_window(form.info), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(native_window(form.info), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    pump();
    EXPECT_EQ(info_clicks, 1);

    // The label's clicks come through the panel that draws it: on the caption they are the label's,
    // beside it nobody's.
    const auto label = win32::drawn_area(form.label);
    ASSERT_TRUE(label);
    const auto click_panel = [&](LONG x, LONG y) {
        SendMessageW(label->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(label->window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pump();
    };
    // Three pixels inside the caption is the label's; three beyond its right or bottom edge is
    // outside it.
    click_panel(label->rect.left + 3, label->rect.top + 3);
    EXPECT_EQ(label_clicks, 1);
    click_panel(label->rect.right + 3, label->rect.top + 3);
    click_panel(label->rect.left + 3, label->rect.bottom + 3);
    EXPECT_EQ(label_clicks, 1);
    // The second click of a double click is no second click, as with a static control.
    SendMessageW(label->window, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(label->rect.left + 3, label->rect.top + 3));
    pump();
    EXPECT_EQ(label_clicks, 1);
    form.label.set_enabled(false);
    click_panel(label->rect.left + 3, label->rect.top + 3);
    EXPECT_EQ(label_clicks, 1) << "a disabled label takes no clicks";
}

TEST_F(Win32Widgets, ButtonClicksFollowTheEnabledState) {
    int ok_clicks = 0, off_clicks = 0;
    form.ok.OnClick = [&] { ++ok_clicks; };
    form.off.OnClick = [&] { ++off_clicks; };
    HWND ok = native_window(form.ok);
    HWND off = native_window(form.off);

    EXPECT_EQ(window_text(ok), L"OK");
    EXPECT_TRUE(IsWindowEnabled(ok));
    EXPECT_FALSE(IsWindowEnabled(off));
    // BM_CLICK on a disabled button raises no OnClick.
    SendMessageW(ok, BM_CLICK, 0, 0);
    SendMessageW(off, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(ok_clicks, 1);
    EXPECT_EQ(off_clicks, 0);

    form.off.set_enabled(true);
    form.ok.set_enabled(false);
    EXPECT_TRUE(IsWindowEnabled(off));
    EXPECT_FALSE(IsWindowEnabled(ok));
    SendMessageW(ok, BM_CLICK, 0, 0);
    SendMessageW(off, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(ok_clicks, 1);
    EXPECT_EQ(off_clicks, 1);

    // A disabled parent takes its children out of reach as well.
    form.off.set_text(u"Aan");
    EXPECT_EQ(window_text(off), L"Aan");
    // off stays enabled itself; only its parent is disabled.
    form.upper.set_enabled(false);
    SendMessageW(off, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(off_clicks, 1);
}

TEST_F(Win32Widgets, AnErrorInAHandlerBecomesAMessageBox) {
    // The exception is caught around the handler and shown as a box with the application's default
    // title.
    form.ok.OnClick = [] { throw std::runtime_error("kapot"); };
    SendMessageW(native_window(form.ok), BM_CLICK, 0, 0);
    pump();
    const auto shown = boxes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"kapot");
    EXPECT_EQ(shown[0].title, L"Movra");
}

TEST_F(Win32Widgets, MessageDialogsShowTheirButtonsAndIconAndReportTheAnswer) {
    struct Case {
        std::vector<DialogButton> buttons;
        DialogIcon icon;
        int press;
        DialogButton expected;
        std::vector<int> shown;
        const wchar_t* system_icon;
    };
    // Each case gives the buttons asked for, the icon, the button the hook presses, the answer
    // expected, the buttons the hook reports for the box and the system icon it should carry, if
    // any.
    const Case cases[] = {
        {{DialogButton::ok}, DialogIcon::information, IDOK, DialogButton::ok, {IDOK}, IDI_INFORMATION},
        {{DialogButton::ok, DialogButton::cancel},
         DialogIcon::warning,
         IDCANCEL,
         DialogButton::cancel,
         {IDOK, IDCANCEL},
         IDI_WARNING},
        {{DialogButton::yes, DialogButton::no},
         DialogIcon::confirmation,
         IDNO,
         DialogButton::no,
         {IDYES, IDNO},
         IDI_QUESTION},
        {{DialogButton::yes, DialogButton::no},
         DialogIcon::error,
         IDYES,
         DialogButton::yes,
         {IDYES, IDNO},
         IDI_ERROR},
        {{DialogButton::yes, DialogButton::no, DialogButton::cancel},
         DialogIcon::none,
         IDCANCEL,
         DialogButton::cancel,
         {IDCANCEL, IDYES, IDNO},
         nullptr},
    };
    // The title comes from the application and is checked on every box below.
    application.title = u"Proef";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        boxes.answer_next_with(c.press);
        EXPECT_EQ(dialogs.message_dialog(u"Vraag?", c.icon, c.buttons), c.expected);
        const auto shown = boxes.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, L"Vraag?");
        EXPECT_EQ(shown[0].title, L"Proef");
        EXPECT_EQ(shown[0].buttons, c.shown);
        // Compared by handle: LoadIconW with no module hands out the shared system icon.
        const HICON expected_icon = c.system_icon ? LoadIconW(nullptr, c.system_icon) : nullptr;
        EXPECT_EQ(shown[0].icon, expected_icon);
    }
}

TEST_F(Win32Widgets, ActivationRaisesOnActivateOnReturnFromAnotherFormButNotFromAMessageBox) {
    ASSERT_TRUE(form.was_activated()) << "showing the main form activated it";
    ASSERT_EQ(application.active_form(), &form);
    int main_activations = 0, other_activations = 0;
    form.OnActivate = [&] { ++main_activations; };
    Form other("Other");
    other.set_client_size(200, 100);
    other.OnActivate = [&] { ++other_activations; };

    // A second form is owned by the main form and takes the activation when shown.
    other.show();
    pump();
    EXPECT_EQ(GetActiveWindow(), native_window(other));
    EXPECT_EQ(application.active_form(), &other);
    EXPECT_EQ(other_activations, 1);
    EXPECT_EQ(GetWindow(native_window(other), GW_OWNER), native_window(form));

    // The return from the other form is the first activation of the main form counted since the
    // handler was set.
    SetActiveWindow(native_window(form));
    pump();
    EXPECT_EQ(application.active_form(), &form);
    EXPECT_EQ(main_activations, 1) << "back from the other form";

    dialogs.show_message(u"Hallo");
    pump();
    EXPECT_EQ(boxes.take().size(), 1u);
    EXPECT_EQ(GetActiveWindow(), native_window(form));
    EXPECT_EQ(application.active_form(), &form);
    EXPECT_EQ(main_activations, 1) << "a closing message box is no return from another form";

    // Hiding the active form hands the activation back to the main form.
    other.show();
    pump();
    EXPECT_EQ(other_activations, 2);
    other.hide();
    pump();
    EXPECT_FALSE(IsWindowVisible(native_window(other)));
    EXPECT_EQ(application.active_form(), &form);
    EXPECT_EQ(main_activations, 2);
}

TEST_F(Win32Widgets, ClosingHidesAFormAndEndsTheProgramAtTheMainForm) {
    Form other("Other");
    other.set_client_size(200, 100);
    other.show();
    pump();
    // Closing a form other than the main one only hides it; the program keeps running.
    SendMessageW(native_window(other), WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(other.visible());
    EXPECT_FALSE(IsWindowVisible(native_window(other)));
    EXPECT_FALSE(application.terminated());

    SendMessageW(native_window(form), WM_CLOSE, 0, 0);
    // Closing the main form ends the program at once, without a pump, and posts WM_QUIT for the
    // loop to find.
    EXPECT_TRUE(application.terminated());
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the message loop is told to end";
}

TEST_F(Win32Widgets, TheMessageLoopMovesTheFocusWithTabAndEnterClicksTheFocusedButton) {
    struct Case {
        HWND from;
        std::optional<CellRef> grid_cell;
        HWND expected_focus;
        std::optional<CellRef> expected_cell;
    };
    // Tab from name reaches secret, and from secret the OK button. In the grid Tab moves one cell
    // right, and from the last column, 3, to the first cell of the next row.
    const Case cases[] = {
        {native_window(form.name), {}, native_window(form.secret), {}},
        {native_window(form.secret), {}, native_window(form.ok), {}},
        // The grid keeps Tab for walking its cells.
        {grid(), CellRef{4, 1}, grid(), CellRef{4, 2}},
        {grid(), CellRef{4, 3}, grid(), CellRef{5, 0}},
    };
    for (const Case& c : cases) {
        if (c.grid_cell)
            form.grid.set_current(*c.grid_cell);
        SetFocus(c.from);
        pump();
        // Posted rather than sent, so the key passes through application.run's own loop, which
        // handles Tab; the quit posted after it ends the run once the key is done.
        PostMessageW(c.from, WM_KEYDOWN, VK_TAB, 0);
        PostQuitMessage(0);
        EXPECT_EQ(application.run(), 0);
        EXPECT_EQ(GetFocus(), c.expected_focus);
        if (c.expected_cell) {
            EXPECT_EQ(form.grid.current(), *c.expected_cell);
        }
    }

    int clicks = 0;
    form.ok.OnClick = [&] { ++clicks; };
    // Enter and Space on a focused button each click it once, and the focus stays on the button.
    for (UINT key : {VK_RETURN, VK_SPACE}) {
        SetFocus(native_window(form.ok));
        pump();
        PostMessageW(native_window(form.ok), WM_KEYDOWN, key, 0);
        PostMessageW(native_window(form.ok), WM_KEYUP, key, 0);
        PostQuitMessage(0);
        application.run();
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(GetFocus(), native_window(form.ok));
}

TEST_F(Win32Widgets, FontsComeFromTheWidgets) {
    struct Case {
        const Widget& widget;
        const wchar_t* face;
        LONG height;
        LONG weight;
        bool italic;
    };
    // name and banner set no size of their own: name uses the default -11, banner 10 points in
    // bold (-13), info 18 points bold italic (-24), and the grid its own Tahoma.
    const Case cases[] = {
        {form.name, L"MS Sans Serif", -11, FW_NORMAL, false},
        {form.info, L"MS Sans Serif", -24, FW_BOLD, true},
        {form.banner, L"MS Sans Serif", -13, FW_BOLD, false},
        {form.grid, L"Tahoma", -11, FW_NORMAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget.name());
        const LOGFONTW font = font_of(native_window(c.widget));
        EXPECT_EQ(std::wstring(font.lfFaceName), c.face);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic != 0, c.italic);
    }
    // A new font reaches the live window without recreating it.
    form.name.set_font({.name = u"Tahoma", .height = -13, .bold = true});
    const LOGFONTW changed = font_of(native_window(form.name));
    EXPECT_EQ(std::wstring(changed.lfFaceName), L"Tahoma");
    EXPECT_EQ(changed.lfHeight, -13);
    EXPECT_EQ(changed.lfWeight, FW_BOLD);
}

TEST_F(Win32Widgets, HintsAreTooltipsOfTheirControls) {
    EXPECT_EQ(tooltip_of(native_window(form.name)), L"je naam");
    EXPECT_EQ(tooltip_of(native_window(form.info)), L"uitleg");
    EXPECT_EQ(tooltip_of(grid()), L"rooster");
    EXPECT_EQ(tooltip_of(native_window(form.secret)), std::nullopt);

    // An empty hint removes the tooltip, and setting one where none was adds it.
    form.name.set_hint(u"voor- en achternaam");
    form.secret.set_hint(u"geheim");
    form.info.set_hint(u"");
    EXPECT_EQ(tooltip_of(native_window(form.name)), L"voor- en achternaam");
    EXPECT_EQ(tooltip_of(native_window(form.secret)), L"geheim");
    EXPECT_EQ(tooltip_of(native_window(form.info)), std::nullopt);
}

// The text of the tool whose tip `tooltip` shows now; nothing while it shows none.
std::optional<std::wstring> shown_tip(HWND tooltip) {
    // A hidden tooltip shows no tip even if it still has a current tool.
    if (!IsWindowVisible(tooltip))
        return std::nullopt;
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = text;
    // Zero means the tooltip has no current tool; otherwise that tool's text is copied into the
    // buffer.
    if (!SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        return std::nullopt;
    return std::wstring(text);
}

TEST_F(Win32Widgets, AHintShowsWhileTheMouseRestsOnItsWidget) {
    form.label.set_hint(u"zoals op de pas");
    pump();
    // The tooltip found through the edit also shows the label's tip, as the cases below expect.
    const TooltipSearch search = find_tooltip_of(native_window(form.name));
    ASSERT_TRUE(search.tooltip);
    const auto label = win32::drawn_area(form.label);
    ASSERT_TRUE(label);
    RECT name;
    ASSERT_TRUE(GetWindowRect(native_window(form.name), &name));
    // The label's centre in its panel, turned into screen coordinates.
    POINT over_label{(label->rect.left + label->rect.right) / 2, (label->rect.top + label->rect.bottom) / 2};
    ASSERT_TRUE(ClientToScreen(label->window, &over_label));
    struct Case {
        const char* what;
        POINT at;  // on the screen
        const wchar_t* tip;
    };
    // A control's own window, and a label's rectangle in its panel.
    const Case cases[] = {
        {"edit", {(name.left + name.right) / 2, (name.top + name.bottom) / 2}, L"je naam"},
        {"label", over_label, L"zoals op de pas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Away first, where no hint is: the tip of the case before goes.
        ASSERT_TRUE(SetCursorPos(5, 5));
        // The cursor goes to a corner and the status bar, which has no hint, gets a move; then the
        // test waits up to 60 rounds for the previous tip to go.
        PostMessageW(native_window(form.status), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        for (int i = 0; i < 60 && shown_tip(search.tooltip); ++i)
            pump(5);
        // Then onto the widget, moving as the mouse does, and resting there.
        ASSERT_TRUE(SetCursorPos(c.at.x, c.at.y));
        // For the label this is its panel, which turns the position into the label's tip.
        HWND under = WindowFromPoint(c.at);
        POINT client = c.at;
        ASSERT_TRUE(ScreenToClient(under, &client));
        // A posted move at the client position, besides the real cursor position, so the tooltip
        // sees the mouse arrive.
        PostMessageW(under, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        std::optional<std::wstring> tip;
        // Waits up to 100 rounds for a tip to show; none leaves tip empty and fails the check.
        for (int i = 0; i < 100 && !tip; ++i) {
            pump(5);
            tip = shown_tip(search.tooltip);
        }
        EXPECT_EQ(tip, std::optional<std::wstring>(c.tip));
    }
}

TEST_F(Win32Widgets, GridCellEditsInPlaceHoweverTheEditorOpens) {
    enum class Opening { f2, enter, double_click, typing };
    std::vector<CellRef> changed_at;
    form.grid.OnCellsChanged = [&] { changed_at.push_back(form.grid.current()); };
    const Opening openings[] = {Opening::f2, Opening::enter, Opening::double_click, Opening::typing};
    // Each opening edits its own row, 1 to 4, so a leftover text from the case before cannot pass.
    std::size_t row = 1;
    for (Opening opening : openings) {
        SCOPED_TRACE(static_cast<int>(opening));
        const CellRef cell{row, 1};
        form.grid.set_cell(row, 1, u"oud");
        // The current cell starts away at {0,0}: the keys and typing first move it to the cell,
        // while the double click has to move it by itself.
        form.grid.set_current({0, 0});
        changed_at.clear();
        switch (opening) {
            case Opening::f2:
            case Opening::enter:
                form.grid.set_current(cell);
                SendMessageW(grid(), WM_KEYDOWN, opening == Opening::f2 ? VK_F2 : VK_RETURN, 0);
                break;
            case Opening::double_click:
                SendMessageW(grid(), WM_LBUTTONDBLCLK, MK_LBUTTON, cell_point(cell));
                break;
            case Opening::typing:
                form.grid.set_current(cell);
                // A typed character opens the editor with that character as its whole text,
                // replacing the old one.
                SendMessageW(grid(), WM_CHAR, L'P', 0);
                break;
        }
        pump();
        HWND edit = editor();
        ASSERT_TRUE(edit) << "no in-place editor";
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(window_text(edit), opening == Opening::typing ? L"P" : L"oud");
        EXPECT_FALSE(style_of(edit) & ES_PASSWORD);
        // Over its cell.
        const RECT over = rect_in_parent(edit);
        // Inside column 1, which spans x 20 to 127, and row r, which spans y r * 23 to (r + 1) *
        // 23.
        EXPECT_GE(over.left, 20);
        EXPECT_LE(over.right, 20 + 107);
        EXPECT_GE(over.top, static_cast<LONG>(row) * 23);
        EXPECT_LE(over.bottom, static_cast<LONG>(row + 1) * 23);

        const std::wstring typed = L"Naam" + std::to_wstring(row);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        pump();
        EXPECT_FALSE(editor()) << "Enter closes the editor";
        EXPECT_EQ(GetFocus(), grid());
        // '0' + row spells the row's digit, enough for rows 1 to 4.
        EXPECT_EQ(form.grid.cell(row, 1), u"Naam" + std::u16string(1, static_cast<char16_t>(u'0' + row)));
        // The change handler records the current cell, so this also shows the edited cell was
        // current when it ran.
        EXPECT_EQ(changed_at, std::vector<CellRef>{cell}) << "one change, with the edited cell current";
        ++row;
    }
}

TEST_F(Win32Widgets, GridEditorEndingsAndColumnRules) {
    int changes = 0;
    form.grid.OnCellsChanged = [&] { ++changes; };
    // Opens the editor with F2 on the given cell and returns it, or null when none opened.
    const auto open_at = [&](CellRef cell) {
        form.grid.set_current(cell);
        SetFocus(grid());
        SendMessageW(grid(), WM_KEYDOWN, VK_F2, 0);
        pump();
        return editor();
    };

    // Escape throws the typing away.
    form.grid.set_cell(2, 1, u"abc");
    HWND edit = open_at({2, 1});
    ASSERT_TRUE(edit);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"zzz"));
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    pump();
    EXPECT_FALSE(editor());
    EXPECT_EQ(form.grid.cell(2, 1), u"abc");
    EXPECT_EQ(changes, 0);

    // Enter on an unchanged text is no change.
    edit = open_at({2, 1});
    ASSERT_TRUE(edit);
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    pump();
    EXPECT_EQ(changes, 0);

    // Leaving the editor for another control completes the edit.
    edit = open_at({3, 1});
    ASSERT_TRUE(edit);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"weg"));
    SetFocus(native_window(form.name));
    pump();
    EXPECT_FALSE(editor());
    EXPECT_EQ(form.grid.cell(3, 1), u"weg");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetFocus(), native_window(form.name));

    // The password column edits masked; the read-only column not at all.
    edit = open_at({4, 2});
    ASSERT_TRUE(edit);
    EXPECT_TRUE(style_of(edit) & ES_PASSWORD);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"geheim"));
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    pump();
    EXPECT_EQ(form.grid.cell(4, 2), u"geheim");
    EXPECT_EQ(changes, 2);
    // Neither F2, a typed character nor a double click opens an editor in the read-only column.
    EXPECT_FALSE(open_at({4, 3})) << "no editor in a read-only column";
    SendMessageW(grid(), WM_CHAR, L'x', 0);
    EXPECT_FALSE(editor());
    SendMessageW(grid(), WM_LBUTTONDBLCLK, MK_LBUTTON, cell_point({4, 3}));
    EXPECT_FALSE(editor());

    // A disabled grid opens no editor.
    form.grid.set_enabled(false);
    EXPECT_FALSE(open_at({5, 1}));
}

TEST_F(Win32Widgets, GridClicksKeysAndScrolling) {
    std::vector<CellRef> clicks;
    form.grid.OnClickCell = [&](std::size_t row, std::size_t column) {
        clicks.push_back({row, column});
        // A handler that changes cells, as the row removal does.
        form.grid.set_cell(row, 1, u"geklikt");
    };
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, cell_point({3, 0}));
    SendMessageW(grid(), WM_LBUTTONUP, 0, cell_point({3, 0}));
    // x 430 is past the 409 pixels of the columns, so this press lands on no cell and raises no
    // click.
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(430, 10));  // right of the last column
    pump();
    EXPECT_EQ(clicks, (std::vector<CellRef>{CellRef{3, 0}}));
    EXPECT_EQ(form.grid.current(), (CellRef{3, 0}));
    EXPECT_EQ(GetFocus(), grid());

    struct Key {
        CellRef from;
        UINT key;
        CellRef to;
    };
    // Arrows stop at the edges: right in the last column, up in row 0 and down in row 199, the
    // last of the grid's 200 rows. Home and End go to the first and last column, and Tab from the
    // last column wraps to the next row.
    const Key keys[] = {
        {{5, 1}, VK_DOWN, {6, 1}},     {{5, 1}, VK_UP, {4, 1}},    {{5, 1}, VK_RIGHT, {5, 2}},
        {{5, 1}, VK_LEFT, {5, 0}},     {{5, 3}, VK_RIGHT, {5, 3}}, {{0, 1}, VK_UP, {0, 1}},
        {{199, 1}, VK_DOWN, {199, 1}}, {{5, 2}, VK_HOME, {5, 0}},  {{5, 0}, VK_END, {5, 3}},
        {{5, 3}, VK_TAB, {6, 0}},
    };
    for (const Key& k : keys) {
        form.grid.set_current(k.from);
        SendMessageW(grid(), WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(form.grid.current(), k.to) << "key " << k.key << " from row " << k.from.row;
    }
    EXPECT_EQ(clicks.size(), 1u) << "moving the current cell is no click";

    form.grid.set_current({0, 1});
    for (int i = 0; i < 3; ++i)
        SendMessageW(grid(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(scroll_position(), 3);
    // With three rows scrolled off, the point of row 3 lies in the first row shown.
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, cell_point({3, 1}, 3));
    EXPECT_EQ(clicks.back(), (CellRef{3, 1})) << "the top row shown is row 3";
    // One wheel notch down scrolls three rows, from 3 to 6.
    SendMessageW(grid(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(scroll_position(), 6);
    SendMessageW(grid(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(scroll_position(), 0);

    // The program moving the current cell brings it into view.
    form.grid.set_current({150, 1});
    const SCROLLINFO info = scroll_info(grid(), SB_VERT);
    EXPECT_LE(info.nPos, 150);
    // Row 150 lies between the top row shown and the end of the page.
    EXPECT_GT(info.nPos + static_cast<int>(info.nPage), 150);
    EXPECT_EQ(info.nMax, 199);
    SendMessageW(grid(), WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom position is the row count minus one page of rows.
    EXPECT_EQ(scroll_position(), 200 - static_cast<int>(info.nPage));
}

TEST_F(Win32Widgets, SplitterDragMovesTheBorder) {
    HWND splitter = native_window(form.splitter);
    // Grabbed at y 1 and moved to y 21: 20 pixels down, so upper grows from 110 to 130.
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 1));
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 21));
    SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(50, 21));
    pump();
    EXPECT_EQ(form.upper.bounds().height, 130);
    EXPECT_EQ(rect_in_parent(native_window(form.upper)).bottom, 41 + 130);
    EXPECT_EQ(rect_in_parent(splitter).top, 41 + 130);
    EXPECT_TRUE(same_place(rect_in_parent(native_window(form.lower)), form.lower.bounds()));

    // Not below the minimum size, and no drift: the next drag starts from where the splitter is.
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 2));
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, -500));
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 12));
    SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(50, 12));
    EXPECT_EQ(form.upper.bounds().height, form.splitter.min_size + 10);
}

TEST_F(Win32Widgets, PagesMemoAndRichEditMirrorThePortableContent) {
    HWND tabs = native_window(form.pages);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    const auto tab_text = [&] {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return std::wstring(text);
    };
    EXPECT_EQ(tab_text(), L"  Blad  ");
    form.sheet.set_text(u"Ander blad");
    EXPECT_EQ(tab_text(), L"Ander blad");

    HWND memo = native_window(form.memo);
    form.memo.append(u"eerste");
    form.memo.append(u"tweede");
    // Each append is a new line, joined with CR LF.
    EXPECT_EQ(window_text(memo), L"eerste\r\ntweede");
    form.memo.clear();
    form.memo.append(u"derde");
    EXPECT_EQ(window_text(memo), L"derde");

    HWND rich = native_window(form.rich);
    // Stops of 20 and 200 points come out as 400 and 4000 twips, 20 twips to a point.
    form.rich.set_tab_stops_points({20, 200});
    form.rich.append(u"a\tb");
    form.rich.append(u"c");
    wchar_t text[64] = {};
    GETTEXTEX get{};
    get.cb = sizeof(text);
    get.flags = GT_DEFAULT;
    // Codepage 1200 asks for UTF-16 text; the rich edit ends a paragraph with a single CR.
    get.codepage = 1200;
    SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"a\tb\rc");
    // Position 0 lies in the first paragraph and 4, just past "a\tb\r", in the second, so both
    // carry the stops.
    for (LPARAM at : {LPARAM{0}, LPARAM{4}}) {
        SendMessageW(rich, EM_SETSEL, at, at);
        PARAFORMAT2 paragraph{};
        paragraph.cbSize = sizeof(paragraph);
        SendMessageW(rich, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
        ASSERT_EQ(paragraph.cTabCount, 2) << "paragraph at " << at;
        // The top byte of each stop holds its alignment and leader, so only the low 24 bits give
        // the position.
        EXPECT_EQ(paragraph.rgxTabs[0] & 0xFFFFFF, 400);
        EXPECT_EQ(paragraph.rgxTabs[1] & 0xFFFFFF, 4000);
    }
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    SendMessageW(rich, EM_SETSEL, 0, 1);
    SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(std::wstring(format.szFaceName), L"MS Sans Serif");
    EXPECT_FALSE(format.dwEffects & CFE_BOLD) << "not the rich edit's own bold default";
    // yHeight is in twips: 8 points is 160.
    EXPECT_EQ(format.yHeight, 8 * 20);

    form.rich.clear();
    form.rich.append(u"nieuw");
    SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"nieuw");
}

std::vector<unsigned char> file_bytes(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    // A file that cannot be opened gives an empty vector.
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        unsigned char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// Big-endian 32-bit number in a PNG header.
std::uint32_t png_number(const std::vector<unsigned char>& bytes, std::size_t at) {
    // The 8-byte PNG signature is followed by the IHDR chunk's length and type, so its width sits
    // at byte 16 and its height at byte 20.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

TEST_F(Win32Widgets, DrawingOnTheScreenAndAScreenshot) {
    form.grid.set_cell(0, 0, u"x");
    // Row 0 holds literal stars in column 1 and a password in column 2; row 1 holds the same word
    // in both, for the comparison below.
    form.grid.set_cell(0, 1, u"******");
    form.grid.set_cell(0, 2, u"geheim");
    form.grid.set_cell(1, 1, u"geheim");
    form.grid.set_cell(1, 2, u"geheim");
    form.grid.set_cell(1, 3, u"{4F1C2D3E-0000-4000-8000-123456789ABC}");
    form.grid.set_current({1, 1});
    form.name.set_text(u"Jansen");
    form.secret.set_text(u"geheim");
    form.memo.append(u"Registry.");
    form.rich.set_tab_stops_points({20, 200});
    form.rich.append(u"Naam:\tDe Linde");
    SetFocus(native_window(form.name));
    // The longer pump lets every window finish painting before pixels are read.
    pump(200);

    HWND window = native_window(form);
    const ScreenPixels screen(window);
    // The strip along the banner's bottom, the panels' own colours, the white edit.
    EXPECT_EQ(screen.at(350, 38), colors::teal);
    EXPECT_EQ(screen.at(600, 80), upper_color);
    EXPECT_EQ(screen.at(80 + 190, 41 + 8 + 10), colors::white);

    // The banner's caption: left, and vertically centred above the strip.
    const RECT caption = screen.extent({0, 0, 300, 36}, colors::green);
    ASSERT_LT(caption.left, caption.right) << "no caption drawn";
    EXPECT_LT(caption.left, 40);
    // The caption's middle is within 4 pixels of half the banner's 41.
    EXPECT_NEAR((caption.top + caption.bottom) / 2.0, 41 / 2.0, 4);

    // The label shows the panel through itself, and its caption in its font and colour where it is.
    const auto drawn = win32::drawn_area(form.label);
    ASSERT_TRUE(drawn);
    const RECT label = drawn->rect;
    // The label's rectangle is in upper's coordinates; upper starts at x 0, y 41 on the form.
    const RECT label_on_form{label.left, 41 + label.top, label.right, 41 + label.bottom};
    const int width = label.right - label.left, height = label.bottom - label.top;
    EXPECT_GT(screen.count(label_on_form, upper_color), width * height / 2);
    EXPECT_GT(screen.count(label_on_form, colors::black), 0);
    EXPECT_EQ(screen.block(label_on_form.left, label_on_form.top, width, height),
              caption_pixels(drawn->font, L"Naam", width, height, colors::black, upper_color));
    EXPECT_NE(screen.block(label_on_form.left + 1, label_on_form.top, width, height),
              caption_pixels(drawn->font, L"Naam", width, height, colors::black, upper_color))
        << "one pixel off is no match";

    // The navy "i".
    EXPECT_GT(screen.count({400, 41 + 8, 442, 41 + 53}, colors::navy), 20);

    // The grid: its origin on the form, column colours, the red mark, the masked password.
    POINT origin{0, 0};
    MapWindowPoints(grid(), window, &origin, 1);
    const auto in_grid = [&](int x, int y) { return screen.at(origin.x + x, origin.y + y); };
    // x 120 lies in column 1 and x 399 in column 3, both on row 5; the line at y 22 is the bottom
    // pixel of row 0.
    EXPECT_EQ(in_grid(20 + 100, 5 * 23 + 10), colors::window);
    EXPECT_EQ(in_grid(20 + 107 + 82 + 190, 5 * 23 + 10), colors::button_face);
    EXPECT_EQ(in_grid(20 + 107 + 82 + 100, 23 - 1), (Color{192, 192, 192})) << "grid line";
    EXPECT_GT(screen.count({origin.x, origin.y, origin.x + 19, origin.y + 22}, colors::red), 5);
    EXPECT_GT(screen.count({origin.x + 210, origin.y + 23, origin.x + 400, origin.y + 45}, colors::grey), 5);
    // Text drawn at the same place of a column of the same colours gives the same pixels: the stars in
    // column 2 look exactly like the literal stars in column 1, and unlike the plain text.
    const auto text_block = [&](int column_left, int row) {
        // A 70 by 21 block one pixel inside the cell, left of column 2's right border.
        return screen.block(origin.x + column_left + 1, origin.y + row * 23 + 1, 70, 21);
    };
    EXPECT_EQ(text_block(20 + 107, 0), text_block(20, 0)) << "the password column shows stars";
    EXPECT_NE(text_block(20 + 107, 1), text_block(20, 1)) << "unless the comparison sees nothing";

    // The screenshot is the window's rectangle as a PNG.
    wchar_t temp[MAX_PATH];
    ASSERT_TRUE(GetTempPathW(MAX_PATH, temp));
    const std::wstring path = std::wstring(temp) + L"movra_widgets_test.png";
    ASSERT_NO_THROW(win32::capture_window_png(window, path));
    const std::vector<unsigned char> bytes = file_bytes(path);
    ASSERT_GT(bytes.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(png_number(bytes, 16), static_cast<std::uint32_t>(outer.right - outer.left));
    EXPECT_EQ(png_number(bytes, 20), static_cast<std::uint32_t>(outer.bottom - outer.top));
    // A path into a folder that does not exist gives false.
    EXPECT_FALSE(win32::save_window_png(window, L"Z:\\no\\such\\folder\\x.png"));
    test::save_screenshot(window, L"widgets_test_form.png");
}

TEST_F(Win32Widgets, ALabelRedrawsItsCaptionColourAndVisibility) {
    HWND window = native_window(form);
    // The one ScreenPixels serves every check below, each made after its change has been pumped.
    const ScreenPixels screen(window);
    const auto before = win32::drawn_area(form.label);
    ASSERT_TRUE(before);
    const int height = before->rect.bottom - before->rect.top;

    // Moved to where it has room to grow: nothing is left where it was.
    form.label.set_bounds({460, 60, form.label.bounds().width, form.label.bounds().height});
    pump(200);
    const RECT old_place{before->rect.left, 41 + before->rect.top, before->rect.right,
                         41 + before->rect.bottom};
    // Every pixel where the label stood is upper's colour again.
    EXPECT_EQ(screen.count(old_place, upper_color),
              (old_place.right - old_place.left) * (old_place.bottom - old_place.top));
    EXPECT_EQ(win32::drawn_area(form.label)->rect.left, 460);

    // A longer caption in another colour: the label grows to it and its panel draws it anew.
    form.label.set_text(u"Naam en adres");
    form.label.set_font_color(colors::red);
    pump(200);
    const auto renamed = win32::drawn_area(form.label);
    ASSERT_TRUE(renamed);
    const int width = renamed->rect.right - renamed->rect.left;
    EXPECT_GT(width, before->rect.right - before->rect.left);
    // Height is kept from before, as the font has not changed yet.
    EXPECT_EQ(screen.block(renamed->rect.left, 41 + renamed->rect.top, width, height),
              caption_pixels(renamed->font, L"Naam en adres", width, height, colors::red, upper_color));

    // Another font: measured and drawn in it.
    form.label.set_font({.name = u"MS Sans Serif", .height = font_height_for_points(10), .bold = true});
    pump(200);
    const auto bold = win32::drawn_area(form.label);
    ASSERT_TRUE(bold);
    EXPECT_EQ(font_of(bold->font).lfWeight, FW_BOLD);
    const SIZE caption = caption_size(bold->font, L"Naam en adres");
    EXPECT_EQ(bold->rect.right - bold->rect.left, caption.cx);
    EXPECT_EQ(screen.block(bold->rect.left, 41 + bold->rect.top, caption.cx, caption.cy),
              caption_pixels(bold->font, L"Naam en adres", caption.cx, caption.cy, colors::red, upper_color));

    // Hidden, it leaves the panel's colour behind and no area.
    form.label.set_visible(false);
    pump(200);
    const RECT was{bold->rect.left, 41 + bold->rect.top, bold->rect.right, 41 + bold->rect.bottom};
    EXPECT_EQ(screen.count(was, upper_color), (was.right - was.left) * (was.bottom - was.top));
    // A hidden label still has an area, but an empty one.
    EXPECT_TRUE(IsRectEmpty(&win32::drawn_area(form.label)->rect));
}

// A window's client area as it paints itself whole (WM_PRINTCLIENT), off screen.
std::vector<Color> printed_client(HWND window, int width, int height) {
    std::vector<Color> pixels;
    const test::ScreenDc screen;
    const test::OwnedDc dc(test::check(CreateCompatibleDC(screen.get()), "CreateCompatibleDC"));
    const test::OwnedBitmap bitmap(
        test::check(CreateCompatibleBitmap(screen.get(), width, height), "CreateCompatibleBitmap"));
    // Selected for this scope only: the bitmap is given back after the device context lets go of it.
    const test::Selected selected(dc.get(), bitmap.get());
    // The background is erased into the memory bitmap first, then the client painted over it;
    // pixels are read row by row, y * width + x.
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = GetPixel(dc.get(), x, y);
            pixels.push_back({GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
        }
    return pixels;
}

TEST_F(Win32Widgets, ThePageControlAroundItsSheetLooksAsIfPaintedWhole) {
    pump(200);
    HWND pages = native_window(form.pages);
    RECT client;
    ASSERT_TRUE(GetClientRect(pages, &client));
    const RECT sheet = rect_in_parent(native_window(form.sheet));
    const ScreenPixels screen(pages);
    // The screen shows the sheet's own window over the page area, so those pixels are skipped
    // below.
    const std::vector<Color> shown = screen.block(0, 0, client.right, client.bottom);
    const std::vector<Color> whole = printed_client(pages, client.right, client.bottom);
    int outside = 0, differing = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            if (PtInRect(&sheet, POINT{x, y}))
                continue;
            ++outside;
            const std::size_t at = static_cast<std::size_t>(y * client.right + x);
            differing += shown[at] != whole[at];
        }
    EXPECT_GT(outside, 2 * (client.right + client.bottom)) << "the test sees no border around the sheet";
    // Painted in bands, a shade of the stretched border may begin a pixel off where two bands meet.
    EXPECT_LE(differing, 8);
}

TEST_F(Win32Widgets, DestroyedWidgetsTakeTheirWindowsAlong) {
    RECT label_area{};
    HWND name = native_window(form.name);
    HWND window = native_window(form);
    {
        // The extra edit is destroyed at the end of this block; name is reused to hold its window
        // for the check after it.
        Edit extra(&form.upper, "extra");
        extra.set_bounds({500, 8, 100, 21});
        form.show();  // widgets added after the first show get their windows on the next
        HWND extra_window = native_window(extra);
        ASSERT_TRUE(extra_window);
        EXPECT_EQ(GetParent(extra_window), native_window(form.upper));
        name = extra_window;
    }
    // The edit's window went with the edit.
    EXPECT_FALSE(IsWindow(name));
    {
        // A label that goes leaves its panel's colour where it was drawn.
        Label extra_label(&form.upper, "extra_label", u"Tijdelijk", 500, 40);
        form.show();
        pump(200);
        const auto drawn = win32::drawn_area(extra_label);
        ASSERT_TRUE(drawn);
        label_area = drawn->rect;
        const ScreenPixels screen(native_window(form.upper));
        EXPECT_GT(screen.count(label_area, colors::black), 0);
    }
    pump(200);
    const ScreenPixels upper(native_window(form.upper));
    EXPECT_EQ(upper.count(label_area, upper_color),
              (label_area.right - label_area.left) * (label_area.bottom - label_area.top));
    {
        Form temporary("Temporary");
        temporary.show();
        pump();
        window = native_window(temporary);
        ASSERT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
    // A destroyed form is not left as the active one.
    EXPECT_EQ(application.active_form() == nullptr || application.active_form() == &form, true);
}

// Holds Shift down in this thread's keyboard state, as the grid reads it for its keys.
class ShiftHeld {
  public:
    ShiftHeld() {
        // GetKeyboardState and SetKeyboardState work on this thread's state, which is what the
        // grid reads for Shift; the high bit 0x80 marks a key as down. Copying is deleted so the
        // saved state is restored only once.
        GetKeyboardState(saved_);
        BYTE keys[256];
        std::copy(std::begin(saved_), std::end(saved_), keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    ~ShiftHeld() { SetKeyboardState(saved_); }
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

  private:
    BYTE saved_[256] = {};
};

TEST_F(Win32Widgets, GridSelectsARangeByShiftClickDragAndShiftArrowsAndDrawsItSelected) {
    HWND window = grid();
    struct Case {
        const char* how;
        CellRange selected;
    };
    const Case cases[] = {
        {"shift+click", {{1, 1}, {3, 2}}}, {"drag", {{1, 1}, {4, 3}}}, {"shift+arrows", {{1, 1}, {2, 3}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every case starts with a plain click on {1,1}, which selects that one cell and anchors
        // the range there.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, cell_point({1, 1}));
        SendMessageW(window, WM_LBUTTONUP, 0, cell_point({1, 1}));
        ASSERT_TRUE(form.grid.selection().single_cell());
        if (std::string(c.how) == "shift+click") {
            // For mouse messages Shift comes in the wParam as MK_SHIFT.
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, cell_point({3, 2}));
            SendMessageW(window, WM_LBUTTONUP, MK_SHIFT, cell_point({3, 2}));
        } else if (std::string(c.how) == "drag") {
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, cell_point({1, 1}));
            SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, cell_point({2, 2}));
            SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, cell_point({4, 3}));
            SendMessageW(window, WM_LBUTTONUP, 0, cell_point({4, 3}));
            // A move after the button is up does not extend the range.
            SendMessageW(window, WM_MOUSEMOVE, 0, cell_point({6, 0}));  // the button is up: no drag
        } else {
            // For keys Shift is read from the keyboard state, so it is held through ShiftHeld
            // while the arrows go in; Down then Right twice takes the range from {1,1} to {2,3}.
            const ShiftHeld shift;
            SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
            SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
            SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
        }
        pump();
        EXPECT_EQ(form.grid.selection(), c.selected);
        EXPECT_EQ(GetCapture(), nullptr) << "the drag let the mouse go";
    }

    // Drawn in the system's highlight colour, and only the selected cells.
    form.grid.set_cell(2, 2, u"geheim");
    pump(200);
    POINT origin{0, 0};
    MapWindowPoints(window, native_window(form), &origin, 1);
    const ScreenPixels screen(native_window(form));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const Color selected{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
    // A corner of the cell, where no text is drawn.
    const auto at_cell = [&](CellRef cell) {
        const LPARAM centre = cell_point(cell);
        const int half = form.grid.columns()[cell.column].width / 2;
        return screen.at(origin.x + GET_X_LPARAM(centre) - half + 3, origin.y + GET_Y_LPARAM(centre) - 8);
    };
    EXPECT_EQ(at_cell({1, 1}), selected);
    EXPECT_EQ(at_cell({2, 3}), selected) << "the read-only column too";
    EXPECT_EQ(at_cell({0, 1}), colors::window);
    EXPECT_EQ(at_cell({2, 0}), colors::window);
    test::save_screenshot(native_window(form), L"widgets_grid_range.png");

    // A plain arrow collapses it; the in-place editor opens on the current cell alone.
    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(form.grid.selection().single_cell());
    EXPECT_EQ(form.grid.current(), (CellRef{2, 2}));
    SendMessageW(window, WM_KEYDOWN, VK_F2, 0);
    pump();
    HWND edit = editor();
    ASSERT_TRUE(edit);
    EXPECT_EQ(window_text(edit), L"geheim");
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    pump();
}

TEST_F(Win32Widgets, GridCellTextThatDoesNotFitShowsAsTheHintButNeverAPassword) {
    // Cells whose text does not fit show it as the tip; every other cell shows the grid's own
    // hint, "rooster".
    form.grid.HintShowCells = true;
    const std::u16string long_name = u"Johannes Wilhelmus van den Bergh-Oosterhout";
    form.grid.set_cell(0, 1, long_name);
    form.grid.set_cell(0, 2, u"een heel lang wachtwoord van vele tekens");
    form.grid.set_cell(1, 1, u"Jan");
    pump();
    const TooltipSearch search = find_tooltip_of(grid());
    ASSERT_TRUE(search.tooltip);
    struct Case {
        const char* what;
        CellRef cell;
        std::wstring tip;
    };
    const Case cases[] = {
        {"name too long", {0, 1}, L"Johannes Wilhelmus van den Bergh-Oosterhout"},
        {"password too long", {0, 2}, L"rooster"},
        {"name that fits", {1, 1}, L"rooster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetCursorPos(5, 5));
        PostMessageW(native_window(form.status), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        for (int i = 0; i < 60 && shown_tip(search.tooltip); ++i)
            pump(5);
        POINT at{GET_X_LPARAM(cell_point(c.cell)), GET_Y_LPARAM(cell_point(c.cell))};
        POINT on_screen = at;
        ASSERT_TRUE(ClientToScreen(grid(), &on_screen));
        ASSERT_TRUE(SetCursorPos(on_screen.x, on_screen.y));
        PostMessageW(grid(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        std::optional<std::wstring> tip;
        for (int i = 0; i < 100 && !tip; ++i) {
            pump(5);
            tip = shown_tip(search.tooltip);
        }
        EXPECT_EQ(tip, std::optional<std::wstring>(c.tip));
    }
}

TEST_F(Win32Widgets, RichEditIsEditableWrapsWithoutScrollBarsAndKeepsWhatTheUserTyped) {
    HWND window = native_window(form.rich);
    EXPECT_FALSE(style_of(window) & ES_READONLY);
    EXPECT_FALSE(style_of(window) & (WS_VSCROLL | WS_HSCROLL));
    form.rich.append(u"Eerste regel");
    pump();
    // The caret goes to the end, where the typing is added as the user's own, with undo.
    SendMessageW(window, EM_SETSEL, -1, -1);
    // " erbij" continues the first paragraph and the CR starts a second one.
    SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L" erbij\rTweede"));
    pump();
    EXPECT_EQ(form.rich.paragraphs(), (std::vector<std::u16string>{u"Eerste regel erbij", u"Tweede"}));

    // A line longer than the box wraps onto more lines instead of running off to the right.
    form.rich.clear();
    // Two 30-character words with a space, more than the box's width, in one paragraph.
    form.rich.append(std::u16string(30, u'w') + u" " + std::u16string(30, u'w'));
    pump();
    EXPECT_EQ(form.rich.paragraphs().size(), 1u) << "the program's own text is no user edit";
    EXPECT_GT(SendMessageW(window, EM_GETLINECOUNT, 0, 0), 1);
}

}  // namespace
}  // namespace movra::ui
