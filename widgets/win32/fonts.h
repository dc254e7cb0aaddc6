#pragma once
// Fonts at a window's DPI.
#include <windows.h>

#include "widgets/widget.h"
#include "widgets/win32/dpi.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {

// The font at a window's DPI: the widget's height is in pixels at 96 DPI.
FontHandle create_font(const Font& font, Dpi dpi, bool bold_override = false);
// The same font, shared by every window that draws in it, whatever DPI asked: the height at the DPI is
// the key. The cache owns it for the program's life, so that no window can outlive its font.
HFONT shared_font(const Font& font, Dpi dpi, bool bold_override = false);

}  // namespace movra::ui::win32
