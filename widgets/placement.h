#pragma once
// Where a top-level window may open on the screen.
#include "widgets/widget.h"

namespace movra::ui {

// Moves `window` (all figures in screen pixels) as little as needed to lie inside `work`; one larger than
// `work` keeps its size and is placed with its title bar and left edge inside, so that it can still be
// moved and its system menu reached. Its scrolling serves the rest.
Rect keep_title_bar_inside(Rect window, const Rect& work);

}  // namespace movra::ui
