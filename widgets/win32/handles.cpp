/*
 * Wraps window-system calls so that a failure becomes a thrown WindowError carrying the
 * GetLastError code. Window device contexts, object selections and paint sessions acquire in their
 * constructor and release in their destructor. Calls whose result cannot tell failure from a
 * normal outcome (a zero text length, a null focus) clear the last error first, so that only a
 * real failure throws.
 */
#include "widgets/win32/handles.h"

#include <vector>

#include "platform/win32/wide.h"

namespace movra::ui::win32 {

void throw_last_error(const char* call) {
    const DWORD code = GetLastError();
    throw WindowError(std::string(call) + " mislukt (Windows-fout " + std::to_string(code) + ")", code);
}

// A null GetDC result throws before the object exists, so the destructor never releases a null
// context.
WindowDc::WindowDc(HWND window) : window_(window), dc_(check(GetDC(window), "GetDC")) {}

Selection::Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {
    // SelectObject reports failure as null (or HGDI_ERROR for regions, which we never select).
    if (!previous_ || previous_ == HGDI_ERROR)
        throw_last_error("SelectObject");
}

// paint_ must be declared before dc_: its zero initialiser runs first, and BeginPaint then fills
// it. If BeginPaint gives null, the constructor throws and EndPaint is never called.
PaintScope::PaintScope(HWND window)
    : window_(window), dc_(check(BeginPaint(window, &paint_), "BeginPaint")) {}

std::wstring window_text(HWND window) {
    // Zero is both an empty text and a failure; only the error code tells them apart.
    SetLastError(ERROR_SUCCESS);
    const int length = GetWindowTextLengthW(window);
    if (length == 0) {
        if (GetLastError() != ERROR_SUCCESS)
            throw_last_error("GetWindowTextLengthW");
        return {};
    }
    // The buffer holds the characters plus the terminating null that GetWindowTextW writes; a
    // length of 5 gives 6 slots and a count of 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SetLastError(ERROR_SUCCESS);
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    if (copied == 0 && GetLastError() != ERROR_SUCCESS)
        throw_last_error("GetWindowTextW");
    // Trims to what was actually copied, which drops the terminator and any shortfall if the text
    // got shorter between the two calls.
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void set_text_color(HDC dc, COLORREF color) {
    if (SetTextColor(dc, color) == CLR_INVALID)
        throw_last_error("SetTextColor");
}

void set_background_color(HDC dc, COLORREF color) {
    if (SetBkColor(dc, color) == CLR_INVALID)
        throw_last_error("SetBkColor");
}

void set_transparent(HDC dc) {
    // SetBkMode returns the previous mode and zero on failure, so check applies.
    check(SetBkMode(dc, TRANSPARENT), "SetBkMode");
}

void set_focus(HWND window) {
    SetLastError(ERROR_SUCCESS);
    if (!SetFocus(window) && GetLastError() != ERROR_SUCCESS)
        throw_last_error("SetFocus");
}

BrushHandle create_brush(Color color) {
    return BrushHandle(check(CreateSolidBrush(colorref(color)), "CreateSolidBrush"));
}

Color system_color(SystemColor which) {
    // Starting at COLOR_WINDOW gives a value outside the listed cases a defined index.
    int index = COLOR_WINDOW;
    switch (which) {
        case SystemColor::window:
            index = COLOR_WINDOW;
            break;
        case SystemColor::window_text:
            index = COLOR_WINDOWTEXT;
            break;
        case SystemColor::button_face:
            index = COLOR_BTNFACE;
            break;
        case SystemColor::button_text:
            index = COLOR_BTNTEXT;
            break;
        case SystemColor::gray_text:
            index = COLOR_GRAYTEXT;
            break;
        case SystemColor::highlight:
            index = COLOR_HIGHLIGHT;
            break;
    }
    // GetSysColor has no failure: an unknown index gives black.
    const COLORREF color = GetSysColor(index);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

}  // namespace movra::ui::win32
