#include "widgets/placement.h"

#include <algorithm>

namespace movra::ui {

Rect keep_title_bar_inside(Rect window, const Rect& work) {
    // std::max is applied last, so a window wider than the work area gets left = work.left. For
    // example, width 1200 in a work area from 0 to 1024 gives 0.
    window.left = std::max(work.left, std::min(window.left, work.right() - window.width));
    window.top = std::max(work.top, std::min(window.top, work.bottom() - window.height));
    return window;
}

}  // namespace movra::ui
