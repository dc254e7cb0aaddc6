#pragma once
// The colours our own drawing uses. With high contrast off they are the layout's fixed colours, exactly;
// with it on, the system's colours of the same kind, so that the user's scheme holds in our windows too.
#include "platform/system.h"
#include "widgets/widget.h"

namespace movra::ui {

// The kinds of system colour that stand in for fixed ones.
enum class SystemColor { window, window_text, button_face, button_text, gray_text, highlight };

// Where the palette learns whether high contrast is on (the system facts) and what the system's colours
// are. Until it is told, high contrast is off.
void set_palette_source(const SystemFacts* facts, Color (*system_color)(SystemColor));
// Asks the system facts again; the window system calls this when the user changes the scheme.
void refresh_palette();
bool high_contrast();

// A fill: a text field's white becomes the window colour, the button face stays a face, and every
// other colour (a banner strip, a marker) becomes the highlight, so that it stays visible.
Color shown_background(Color fixed);
// Text over `fixed_background`: grey text becomes the grey text colour, any other the text colour of its
// background's kind.
Color shown_text(Color fixed, Color fixed_background);
// A line between cells.
Color shown_line(Color fixed);

}  // namespace movra::ui
