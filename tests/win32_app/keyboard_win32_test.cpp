// The installer's windows from the keyboard alone: real windows under Wine, keys delivered through the
// program's own message loop as the keyboard delivers them. The dialogs are recorded, so that what a key
// opens shows without a modal loop holding the test.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "installer/main_window.h"
#include "platform/win32/win32_platform.h"
#include "tests/doubles/recording_dialogs.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"
#include "tests/win32_support/screen.h"
#include "widgets/win32/native.h"

namespace movra {
namespace {

using ui::win32::native_window;
using ShownKind = ui::ShownDialog::Kind;

class KeyboardWin32 : public ::testing::Test {
  protected:
    Win32Platform machine;
    ui::RecordingDialogs dialogs;
    ui::Application application{dialogs};
    std::optional<TForm1> form;
    std::optional<TForm2> report;
    std::optional<TForm3> progress;

    void SetUp() override {
        machine.registry.create_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX\\");
        form.emplace(machine.platform, dialogs);
        report.emplace();
        progress.emplace();
        form->set_windows(*report, *progress);
        form->show();
        test::pump(300);
    }
    void TearDown() override { set_modifiers(false, false); }

    // Posts the key to the focused window and lets the program's message loop handle it.
    void press(UINT key, UINT message = WM_KEYDOWN, LPARAM flags = 0) {
        HWND focus = GetFocus();
        ASSERT_TRUE(focus);
        PostMessageW(focus, message, key, flags);
        PostMessageW(focus, message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, key, flags | 0xC0000000);
        // The program's message loop, without run()'s showing of the main window.
        test::pump(50, ui::win32::handle_keyboard_message);
    }
    static void set_modifiers(bool control, bool shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    void focus(const ui::Widget& widget) {
        SetFocus(native_window(widget));
        test::pump(50);
    }
};

TEST_F(KeyboardWin32, TabVisitsEveryControlOfTheMainWindowInReadingOrderAndCtrlTabLeavesTheGrid) {
    form->ed_adres.user_type(u"Dorpsstraat 1");  // the save button is a stop only while enabled
    const std::vector<HWND> expected = {
        native_window(form->Button1),         native_window(form->ed_praktijknaam),
        native_window(form->ed_adres),        native_window(form->ed_postcode),
        native_window(form->ed_plaats),       native_window(form->ed_email),
        native_window(form->ed_telefoon),     native_window(form->StaticText2),
        native_window(form->AdvColumnGrid1),  native_window(form->Button2),
        native_window(form->StaticText1),     native_window(form->ed_progmap),
        native_window(form->ed_databasenaam), native_window(form->inserttoregbtn)};
    focus(form->Button1);
    std::vector<HWND> visited{GetFocus()};
    for (int presses = 0; presses < 30; ++presses) {
        const bool in_grid = GetFocus() == native_window(form->AdvColumnGrid1);
        set_modifiers(in_grid, false);
        press(VK_TAB);
        if (GetFocus() == visited.front())
            break;
        visited.push_back(GetFocus());
    }
    EXPECT_EQ(visited, expected);

    // Ctrl+Shift+Tab leaves the grid backwards, from any cell; Tab alone walks the cells.
    focus(form->AdvColumnGrid1);
    form->AdvColumnGrid1.set_current({7, 2});
    set_modifiers(false, false);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), native_window(form->AdvColumnGrid1));
    EXPECT_EQ(form->AdvColumnGrid1.current(), (ui::CellRef{7, 3}));
    set_modifiers(true, true);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), native_window(form->StaticText2));
}

TEST_F(KeyboardWin32, ChooserKeysOnTheFolderFieldsOpenTheirChoosers) {
    struct Case {
        ui::Edit& field;
        UINT key;
        UINT message;
        LPARAM flags;
        ShownKind chooser;
    };
    const LPARAM alt = 1 << 29;
    const Case cases[] = {
        {form->ed_progmap, VK_RETURN, WM_KEYDOWN, 0, ShownKind::select_directory},
        {form->ed_progmap, VK_SPACE, WM_KEYDOWN, 0, ShownKind::select_directory},
        {form->ed_progmap, VK_F4, WM_KEYDOWN, 0, ShownKind::select_directory},
        {form->ed_progmap, VK_DOWN, WM_SYSKEYDOWN, alt, ShownKind::select_directory},
        {form->ed_databasenaam, VK_RETURN, WM_KEYDOWN, 0, ShownKind::browse_for_folder},
        {form->ed_databasenaam, VK_SPACE, WM_KEYDOWN, 0, ShownKind::browse_for_folder},
        {form->ed_databasenaam, VK_F4, WM_KEYDOWN, 0, ShownKind::browse_for_folder},
        {form->ed_databasenaam, VK_DOWN, WM_SYSKEYDOWN, alt, ShownKind::browse_for_folder},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        focus(c.field);
        press(c.key, c.message, c.flags);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.field.name() << " key " << c.key;
        EXPECT_EQ(dialogs.shown[0].kind, c.chooser) << c.field.name() << " key " << c.key;
    }
    // A plain Down without Alt is no chooser key.
    dialogs.clear();
    focus(form->ed_progmap);
    press(VK_DOWN);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyboardWin32, EnterSavesFromAnEditAndPressesTheFocusedButton) {
    form->ed_adres.user_type(u"Dorpsstraat 1");
    int helps = 0;
    form->Button1.OnClick = [&] { ++helps; };
    focus(form->Button1);
    press(VK_RETURN);
    EXPECT_EQ(helps, 1);
    EXPECT_TRUE(form->Button2.enabled()) << "Enter on Help is Help's";

    // The database folder the test machine lacks: the save runs and refuses, which shows it ran.
    focus(form->ed_adres);
    press(VK_RETURN);
    EXPECT_FALSE(form->Button2.enabled()) << "Enter on an edit runs the save";
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(KeyboardWin32, TheButtonThatEnterPressesShowsTheDefaultFrame) {
    form->ed_adres.user_type(u"Dorpsstraat 1");
    const auto is_default = [](const ui::Widget& button) {
        return (GetWindowLongW(native_window(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    struct Case {
        const ui::Widget& focused;
        bool save_default, help_default;
    };
    const Case cases[] = {
        {form->ed_adres, true, false},         // Enter saves
        {form->Button1, false, true},          // Enter is Help's
        {form->AdvColumnGrid1, false, false},  // Enter opens the cell's editor
        {form->ed_progmap, false, false},      // Enter opens the chooser
        {form->StaticText2, false, false},     // Enter opens the report
        {form->Button2, true, false},
    };
    for (const Case& c : cases) {
        focus(c.focused);
        EXPECT_EQ(is_default(form->Button2), c.save_default) << c.focused.name();
        EXPECT_EQ(is_default(form->Button1), c.help_default) << c.focused.name();
    }
}

TEST_F(KeyboardWin32, InformationControlsOpenTheReportWithEnterAndSpace) {
    for (ui::StaticText* info : {&form->StaticText1, &form->StaticText2})
        for (UINT key : {VK_RETURN, VK_SPACE}) {
            report->hide();
            form->show();
            test::pump(50);
            focus(*info);
            ASSERT_EQ(GetFocus(), native_window(*info));
            press(key);
            EXPECT_TRUE(IsWindowVisible(native_window(*report))) << info->name() << " key " << key;
        }
}

TEST_F(KeyboardWin32, DeleteOnAMarkRemovesTheUser) {
    form->ed_praktijknaam.user_type(u"De Linde");
    for (std::size_t row = 0; row < 3; ++row)
        form->AdvColumnGrid1.user_edit_cell(row, col_name,
                                            std::u16string(1, static_cast<char16_t>(u'a' + row)));
    focus(form->AdvColumnGrid1);
    form->AdvColumnGrid1.set_current({0, col_mark});
    press(VK_DELETE);
    EXPECT_EQ(form->AdvColumnGrid1.cell(0, col_name), u"b");
    EXPECT_EQ(form->AdvColumnGrid1.cell(1, col_name), u"c");
    EXPECT_EQ(form->AdvColumnGrid1.cell(2, col_name), u"");
}

TEST_F(KeyboardWin32, TabLeavesTheProgressLogForAfsluiten) {
    progress->show();
    test::pump(100);
    SetFocus(native_window(progress->Memo1));
    test::pump(50);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), native_window(progress->Button1));
    press(VK_RETURN);
    EXPECT_TRUE(application.terminated()) << "Afsluiten ends the installer";
}

TEST_F(KeyboardWin32, AWindowLargerThanTheScreenOpensWithItsTitleBarAndLeftEdgeOnIt) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int dpi = GetDeviceCaps(test::ScreenDc().get(), LOGPIXELSX);
    // The report window on a screen narrower than it, the main window on one lower than it.
    ui::Form large("Large");
    // Larger than the work area by less than the window system's own limit, the screen and a frame.
    const int width = MulDiv(work.right - work.left, 96, dpi) + 10,
              height = MulDiv(work.bottom - work.top, 96, dpi) + 10;
    large.set_bounds({0, 0, width, height});
    large.show();
    test::pump(100);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(native_window(large), &outer));
    EXPECT_EQ(outer.left, work.left);
    EXPECT_EQ(outer.top, work.top);
    EXPECT_EQ(outer.right - outer.left, MulDiv(width, dpi, 96)) << "the size stays the layout's";
    EXPECT_EQ(outer.bottom - outer.top, MulDiv(height, dpi, 96));
}

// Dark pixels on the dotted line where the current cell's focus box is drawn, read from the screen.
int focus_box_pixels(HWND grid, const ui::TAdvColumnGrid& widget) {
    RECT cell{widget.columns()[0].width, 0, widget.columns()[0].width + widget.columns()[1].width,
              widget.row_height()};
    MapWindowPoints(grid, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    const test::ScreenDc screen;
    int dark = 0;
    for (LONG x = cell.left + 1; x < cell.right - 2; ++x)
        if (GetRValue(GetPixel(screen.get(), x, cell.top + 1)) < 128)
            ++dark;
    return dark;
}

TEST_F(KeyboardWin32, TheGridShowsItsFocusBoxOnlyWhileItHasTheFocus) {
    HWND grid = native_window(form->AdvColumnGrid1);
    form->AdvColumnGrid1.set_current({0, col_name});
    focus(form->ed_adres);
    UpdateWindow(grid);
    test::pump(50);
    EXPECT_EQ(focus_box_pixels(grid, form->AdvColumnGrid1), 0);
    focus(form->AdvColumnGrid1);
    UpdateWindow(grid);
    test::pump(50);
    EXPECT_GT(focus_box_pixels(grid, form->AdvColumnGrid1), 10);
}

}  // namespace
}  // namespace movra

namespace movra {
namespace {

// The editor as its own process, driven from this one by keys posted to whatever has its focus, as the
// keyboard would deliver them.
class KeyboardFromOutside : public ::testing::Test {
  protected:
    std::optional<test::RunningProgram> program;

    HWND start(const wchar_t* file, const std::wstring& title) {
        test::install_host();
        test::forget_practice_data();  // the save button starts disabled only on an empty form
        program.emplace(test::own_folder() + file);
        HWND window = program->wait_for_window(title);
        test::pump(500);
        return window;
    }
    HWND focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return GetGUIThreadInfo(program->thread_id(), &info) ? info.hwndFocus : nullptr;
    }
    void press(UINT key) {
        HWND target = focus();
        ASSERT_TRUE(target);
        PostMessageW(target, WM_KEYDOWN, key, 0);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        test::pump(100);
    }
};

TEST_F(KeyboardFromOutside, TabWalksTheEditorInItsOrderAndLeavesTheGridAfterItsLastCell) {
    HWND window = start(L"Movra_praktijkgegevens.exe", L"Movra Praktijkgegevens  v1.0a");
    ASSERT_TRUE(window);
    HWND first = focus();
    ASSERT_TRUE(first);
    std::vector<HWND> order{first};
    for (int presses = 0; presses < 12; ++presses) {
        if (test::class_of(focus()) == L"MovraGrid") {
            // Tab walks the cells: from the last one it leaves.
            for (int page = 0; page < 30; ++page)
                press(VK_NEXT);
            press(VK_END);
        }
        press(VK_TAB);
        if (focus() == first)
            break;
        order.push_back(focus());
    }
    std::vector<std::wstring> classes;
    for (HWND stop : order)
        classes.push_back(test::class_of(stop));
    // ed_praktijknaam, ed_postcode, ed_plaats, ed_email, ed_telefoon, (Button2 disabled), ed_adres, the grid,
    // ed_databasenaam.
    EXPECT_EQ(classes, (std::vector<std::wstring>{L"Edit", L"Edit", L"Edit", L"Edit", L"Edit", L"Edit",
                                                  L"MovraGrid", L"Edit"}));

    // Typing in the last field enables the save button; Enter there saves, and the editor says why it
    // refuses (no database files on this machine).
    test::MessageBoxPoller answers(program->id());
    HWND last = order.back();
    SendMessageW(last, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\nergens"));
    press(VK_RETURN);
    ASSERT_TRUE(answers.wait_for(1));
    EXPECT_EQ(answers.texts()[0],
              L"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database");
}

}  // namespace
}  // namespace movra
