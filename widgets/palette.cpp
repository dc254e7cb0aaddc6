/*
 * Keeps one palette state for the whole process. set_palette_source fills it, refresh_palette
 * caches the high-contrast flag, and each shown_... mapper reads only that flag, asking the stored
 * colour function only while it is set.
 */
#include "widgets/palette.h"

namespace movra::ui {
namespace {

struct PaletteState {
    const SystemFacts* facts = nullptr;
    Color (*system_color)(SystemColor) = nullptr;
    bool high_contrast = false;
};

PaletteState& palette() {
    static PaletteState state;
    return state;
}

Color system(SystemColor which) {
    return palette().system_color(which);
}

}  // namespace

void set_palette_source(const SystemFacts* facts, Color (*system_color)(SystemColor)) {
    palette().facts = facts;
    palette().system_color = system_color;
    refresh_palette();
}

void refresh_palette() {
    PaletteState& state = palette();
    // High contrast counts only when both the facts and the colour function are present, so
    // system() is reached only through a function that was set.
    state.high_contrast = state.facts && state.system_color && state.facts->high_contrast();
}

bool high_contrast() {
    return palette().high_contrast;
}

Color shown_background(Color fixed) {
    if (!high_contrast())
        return fixed;
    // The test compares exact RGB values, and colors::white equals colors::window, so a white fill
    // also becomes the window colour.
    if (fixed == colors::window)
        return system(SystemColor::window);
    if (fixed == colors::button_face)
        return system(SystemColor::button_face);
    return system(SystemColor::highlight);
}

Color shown_text(Color fixed, Color fixed_background) {
    if (!high_contrast())
        return fixed;
    if (fixed == colors::grey)
        return system(SystemColor::gray_text);
    // Every background except the window white, such as the button face or a banner colour, gets
    // the button text colour.
    return system(fixed_background == colors::window ? SystemColor::window_text : SystemColor::button_text);
}

Color shown_line(Color fixed) {
    return high_contrast() ? system(SystemColor::window_text) : fixed;
}

}  // namespace movra::ui
