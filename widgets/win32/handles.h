#pragma once
// The window system's handles, owned as every handle is (platform/win32/unique_handle.h), scoped device
// context uses, and the error that a failed call raises.
#include <windows.h>

#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/win32/unique_handle.h"
#include "widgets/palette.h"
#include "widgets/widget.h"

namespace movra::ui::win32 {

// A failed call of the window system, with the code GetLastError gave for it.
class WindowError : public SystemError {
    using SystemError::SystemError;
};

[[noreturn]] void throw_last_error(const char* call);

// For calls whose failure shows as a false, null or zero result.
template <typename T>
T check(T result, const char* call) {
    if (!result)
        throw_last_error(call);
    return result;
}

using movra::win32::BitmapHandle;
using movra::win32::BrushHandle;
using movra::win32::FontHandle;
using movra::win32::MemoryDc;
using movra::win32::UniqueHandle;
using movra::win32::Window;

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDc {
  public:
    explicit WindowDc(HWND window);
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a device context for one scope, then puts the previous one back.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object);
    ~Selection() { SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintScope {
  public:
    explicit PaintScope(HWND window);
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

std::wstring window_text(HWND window);

// Device context settings whose failure shows only in a special result value.
void set_text_color(HDC dc, COLORREF color);
void set_background_color(HDC dc, COLORREF color);
void set_transparent(HDC dc);
// SetFocus gives null both for "nothing had the focus" and for failure; the error code tells.
void set_focus(HWND window);

inline COLORREF colorref(Color color) {
    return RGB(color.red, color.green, color.blue);
}
BrushHandle create_brush(Color color);
// The system's colour of that kind, for the palette in high contrast.
Color system_color(SystemColor which);

}  // namespace movra::ui::win32
