#pragma once
// The native window behind a widget, for tests that drive the real controls and for dialogs that need
// an owner window.
#include <windows.h>

#include "widgets/widget.h"

namespace movra::ui::win32 {

// Null while the widget has no window (its form was never shown, or has been destroyed).
HWND native_window(const Widget& widget);

}  // namespace movra::ui::win32
