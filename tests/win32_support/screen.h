#pragma once
// Reading the widgets' native windows back: their places, styles, fonts, scroll bars and tooltips, the
// screen's pixels where they are, and a caption drawn off screen as a static control would draw it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32_support/win32_test_support.h"
#include "widgets/widget.h"

namespace movra::test {

using ui::Color;

inline SCROLLINFO scroll_info(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // A window without that bar has no scroll information: the test reads that as all zero.
    GetScrollInfo(window, bar, &info);
    return info;
}

inline LONG style_of(HWND window) {
    SetLastError(0);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (style == 0 && GetLastError() != 0)
        fail_with("GetWindowLongW(GWL_STYLE)", GetLastError());
    return style;
}

// The window's rectangle in its parent's client coordinates.
inline RECT rect_in_parent(HWND window) {
    RECT rect;
    check(GetWindowRect(window, &rect), "GetWindowRect");
    SetLastError(0);
    if (!MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2) &&
        GetLastError() != 0)
        fail_with("MapWindowPoints", GetLastError());
    return rect;
}

inline bool same_place(const RECT& native, const ui::Rect& portable) {
    return native.left == portable.left && native.top == portable.top &&
           native.right - native.left == portable.width && native.bottom - native.top == portable.height;
}

inline LOGFONTW font_of(HFONT handle) {
    LOGFONTW font{};
    if (handle)
        check(GetObjectW(handle, sizeof(font), &font), "GetObjectW(HFONT)");
    return font;
}

// A window that never had WM_SETFONT answers null: the system font, read as an empty LOGFONT.
inline LOGFONTW font_of(HWND window) {
    return font_of(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
}

// The screen's device context, given back when done.
class ScreenDc {
  public:
    ScreenDc() : dc_(check(GetDC(nullptr), "GetDC(screen)")) {}
    ~ScreenDc() { expect_call(ReleaseDC(nullptr, dc_) == 1, "ReleaseDC(screen)"); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};

// Selects an object into a device context for one scope.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(check(SelectObject(dc, object), "SelectObject")) {}
    ~Selected() { expect_call(SelectObject(dc_, previous_) != nullptr, "SelectObject (restore)"); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

inline Color color_of(COLORREF pixel) {
    return {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
}

// A label's caption as a static control draws it (left, wrapping at words, expanding tabs), in `font`
// and `text` colour over `background`, drawn off screen: what the screen shows where the label is.
inline std::vector<Color> caption_pixels(HFONT font, const std::wstring& caption, int width, int height,
                                         Color text, Color background) {
    const ScreenDc screen;
    const Owned<HDC, win32::DcTraits> dc(check(CreateCompatibleDC(screen.get()), "CreateCompatibleDC"));
    const Owned<HBITMAP, win32::GdiTraits<HBITMAP>> bitmap(
        check(CreateCompatibleBitmap(screen.get(), width, height), "CreateCompatibleBitmap"));
    const Selected bitmap_selected(dc.get(), bitmap.get());
    const Selected font_selected(dc.get(), font);
    const Owned<HBRUSH, win32::GdiTraits<HBRUSH>> brush(
        check(CreateSolidBrush(RGB(background.red, background.green, background.blue)), "CreateSolidBrush"));
    RECT box{0, 0, width, height};
    check(FillRect(dc.get(), &box, brush.get()), "FillRect");
    check(SetBkMode(dc.get(), TRANSPARENT), "SetBkMode");
    if (SetTextColor(dc.get(), RGB(text.red, text.green, text.blue)) == CLR_INVALID)
        fail_with("SetTextColor", GetLastError());
    check(DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &box,
                    DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK),
          "DrawTextW");
    std::vector<Color> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(color_of(GetPixel(dc.get(), x, y)));
    return pixels;
}

// The size of a caption on one line in `font`.
inline SIZE caption_size(HFONT font, const std::wstring& caption) {
    const ScreenDc screen;
    const Selected font_selected(screen.get(), font);
    RECT extent{0, 0, 0, 0};
    check(DrawTextW(screen.get(), caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT),
          "DrawTextW(DT_CALCRECT)");
    return {extent.right, extent.bottom};
}

// The screen's pixels of a window's client area: what the user sees, child controls included. GetPixel
// gives CLR_INVALID for a point off the screen, which reads as white.
class ScreenPixels {
  public:
    explicit ScreenPixels(HWND window) : window_(window) {}

    Color at(int x, int y) const {
        POINT point{x, y};
        check(ClientToScreen(window_, &point), "ClientToScreen");
        return color_of(GetPixel(screen_.get(), point.x, point.y));
    }
    int count(const RECT& area, Color color) const {
        int found = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                found += at(x, y) == color;
        return found;
    }
    // The smallest rectangle holding every pixel of that colour; empty when there is none.
    RECT extent(const RECT& area, Color color) const {
        RECT box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (at(x, y) == color) {
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                }
        return box;
    }
    std::vector<Color> block(int left, int top, int width, int height) const {
        std::vector<Color> pixels;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                pixels.push_back(at(x, y));
        return pixels;
    }

  private:
    HWND window_;
    ScreenDc screen_;
};

struct TooltipSearch {
    HWND control;
    std::optional<std::wstring> text;
    HWND tooltip = nullptr;
};

inline BOOL CALLBACK find_tooltip(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TooltipSearch*>(data);
    wchar_t name[64] = {};
    if (!GetClassNameW(window, name, 64) || _wcsicmp(name, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetParent(search.control);
    tool.uId = reinterpret_cast<UINT_PTR>(search.control);
    if (!SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return TRUE;
    tool.lpszText = text;
    SendMessageW(window, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    search.text = text;
    search.tooltip = window;
    return FALSE;
}

// The tooltip that has `control` as a tool, with its text; none when no tooltip of this thread has it.
inline TooltipSearch find_tooltip_of(HWND control) {
    TooltipSearch search{control, {}};
    EnumThreadWindows(GetCurrentThreadId(), find_tooltip, reinterpret_cast<LPARAM>(&search));
    return search;
}

// The tooltip text shown over `control`, if any tooltip has it as a tool.
inline std::optional<std::wstring> tooltip_of(HWND control) {
    return find_tooltip_of(control).text;
}

}  // namespace movra::test
