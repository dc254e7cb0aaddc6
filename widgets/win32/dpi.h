#pragma once
// The widgets' figures (bounds, font heights, column widths, row heights) are pixels at 96 DPI; the
// windows are at the DPI of their monitor. Every conversion between the two goes through Dpi, so that
// the portable state never holds a scaled figure and the windows never a 96-DPI one.
#include <windows.h>

#include "widgets/widget.h"

namespace movra::ui::win32 {

class Dpi {
  public:
    // What the layouts are drawn at: at this DPI every conversion is the identity.
    static constexpr int base = USER_DEFAULT_SCREEN_DPI;

    constexpr Dpi() = default;
    // A zero or negative DPI (a failed query that slipped through) would collapse every window.
    explicit constexpr Dpi(int dpi) : dpi_(dpi > 0 ? dpi : base) {}

    constexpr int value() const { return dpi_; }
    constexpr bool operator==(const Dpi&) const = default;

    // Layout pixels to window pixels, rounded to the nearest (halves away from zero, as MulDiv does).
    constexpr int scale(int pixels) const { return multiply(pixels, dpi_, base); }
    // Window pixels (a client size, a window size) back to layout pixels, rounded the same way: a size
    // scaled and brought back is the size it was.
    constexpr int unscale(int pixels) const { return multiply(pixels, base, dpi_); }
    // A mouse movement in window pixels as whole layout pixels, truncated: what the layout then moves,
    // scaled again, is never more than the mouse moved, so a drag cannot overshoot and swing back.
    constexpr int unscale_movement(int pixels) const { return pixels * base / dpi_; }
    // Converts a value between two DPIs, for figures that are kept in window pixels (scroll positions).
    constexpr int convert(int pixels, const Dpi& from) const { return multiply(pixels, dpi_, from.dpi_); }

    // The edges are scaled rather than the width and height, so that rectangles that touch at 96 DPI
    // (aligned panels, grid cells) still touch, with no gap and no overlap.
    constexpr Rect scale(const Rect& rect) const {
        const int left = scale(rect.left), top = scale(rect.top);
        return {left, top, scale(rect.left + rect.width) - left, scale(rect.top + rect.height) - top};
    }

  private:
    static constexpr int multiply(int value, int numerator, int denominator) {
        const long long product = static_cast<long long>(value) * numerator;
        const long long half = denominator / 2;
        return static_cast<int>(product >= 0 ? (product + half) / denominator
                                             : -((-product + half) / denominator));
    }

    int dpi_ = base;
};

// The DPI a window is drawn at: GetDpiForWindow where user32 has it (Windows 10 version 1607 and later),
// otherwise the LOGPIXELSY of the window's device context, which is the system DPI.
Dpi window_dpi(HWND window);
// The DPI for a window about to be created: the primary screen's.
Dpi system_dpi();
// The DPI at which GDI turns points into pixels in a window's device context: the system DPI, also for a
// window on a monitor with another.
Dpi device_context_dpi(HWND window);

}  // namespace movra::ui::win32
