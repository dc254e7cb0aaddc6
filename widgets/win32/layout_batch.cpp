// Moves of many windows at once, with one repaint of each form they lie on at the end.
#include <algorithm>
#include <utility>
#include <vector>

#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

int layout_batches = 0;
std::vector<HWND> forms_to_repaint;  // not owned

}  // namespace

LayoutBatch::LayoutBatch() {
    ++layout_batches;
}

LayoutBatch::~LayoutBatch() {
    close();
}

std::vector<HWND> LayoutBatch::close() {
    std::vector<HWND> forms;
    if (!std::exchange(open_, false) || --layout_batches > 0)
        return forms;
    forms.swap(forms_to_repaint);
    return forms;
}

// A failed repaint is as much an error as a failed move, and reported the same way: by throwing.
void LayoutBatch::flush() {
    for (HWND form : close())
        if (IsWindow(form))
            check(RedrawWindow(form, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN),
                  "RedrawWindow");
}

bool LayoutBatch::active() {
    return layout_batches > 0;
}

void LayoutBatch::moved(HWND window) {
    HWND form = GetAncestor(window, GA_ROOT);
    if (form && std::find(forms_to_repaint.begin(), forms_to_repaint.end(), form) == forms_to_repaint.end())
        forms_to_repaint.push_back(form);
}

}  // namespace movra::ui::win32
