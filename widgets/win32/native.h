#pragma once
// The native window behind a widget, for tests that drive the real controls and for dialogs that need
// an owner window.
#include <windows.h>

#include <optional>

#include "widgets/widget.h"

namespace movra::ui::win32 {

// Null while the widget has no window (its form was never shown, or has been destroyed), and for widgets
// that their parent's window draws.
HWND native_window(const Widget& widget);

// Where a widget without a window of its own (a label) is drawn: its parent's window, the rectangle in
// that window's client area (empty while hidden) and the font. Nothing for other widgets.
struct DrawnArea {
    HWND window;
    RECT rect;
    HFONT font;
};
std::optional<DrawnArea> drawn_area(const Widget& widget);

// What the message loop does with a message before dispatching it: keyboard navigation within a form and
// Enter on its buttons. True when it has dealt with the message. For loops of one's own, tests among them.
bool handle_keyboard_message(MSG& message);

}  // namespace movra::ui::win32
