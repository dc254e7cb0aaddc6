// The colours of our own drawing: the layout's exactly while high contrast is off, the system's of the
// same kind while it is on.
#include <gtest/gtest.h>

#include "platform/fake/fake_system.h"
#include "widgets/palette.h"

namespace movra::ui {
namespace {

// A scheme whose every kind is told apart, as a high-contrast scheme's would be.
Color scheme(SystemColor which) {
    // Each kind gets its own colour, and button_face and button_text sit one step from window and
    // window_text, so a test can tell which kind the palette chose even where the colours look
    // alike.
    switch (which) {
        case SystemColor::window:
            return {0, 0, 0};
        case SystemColor::window_text:
            return {255, 255, 255};
        case SystemColor::button_face:
            return {1, 1, 1};
        case SystemColor::button_text:
            return {254, 254, 254};
        case SystemColor::gray_text:
            return {0, 255, 0};
        case SystemColor::highlight:
            return {0, 0, 255};
    }
    // Reached only for a value outside the listed kinds, so that every path returns a colour.
    return {};
}

class Palette : public ::testing::Test {
  protected:
    FakeSystem system;
    // The palette source is global, so each test clears it; otherwise the next test would still
    // see this fixture's FakeSystem after the fixture is destroyed.
    void TearDown() override { set_palette_source(nullptr, nullptr); }
};

struct Drawn {
    const char* what;
    Color fixed_text, fixed_background;
    Color high_contrast_text, high_contrast_background;
};

// Each row gives one element's layout text and background and the scheme colours expected with
// high contrast on. Button-face backgrounds take button text, window backgrounds take window text,
// grey text becomes gray_text, and the teal and green strips take highlight.
const Drawn drawn[] = {
    {"green banner", colors::green, colors::button_face, {254, 254, 254}, {1, 1, 1}},
    {"red banner", colors::red, colors::button_face, {254, 254, 254}, {1, 1, 1}},
    {"row mark", colors::red, colors::window, {255, 255, 255}, {0, 0, 0}},
    {"user name", colors::black, colors::window, {255, 255, 255}, {0, 0, 0}},
    {"user key column", colors::grey, colors::button_face, {0, 255, 0}, {1, 1, 1}},
    {"information control", colors::navy, colors::button_face, {254, 254, 254}, {1, 1, 1}},
    {"teal strip", colors::black, colors::teal, {254, 254, 254}, {0, 0, 255}},
    {"green strip", colors::black, colors::green, {254, 254, 254}, {0, 0, 255}},
};

TEST_F(Palette, OffEveryColourIsTheLayoutsOwn) {
    // With no source, and with a source whose high contrast is off, every layout colour passes
    // through unchanged.
    for (bool told : {false, true}) {
        set_palette_source(told ? &system : nullptr, scheme);
        EXPECT_FALSE(high_contrast());
        for (const Drawn& d : drawn) {
            EXPECT_EQ(shown_text(d.fixed_text, d.fixed_background), d.fixed_text) << d.what;
            EXPECT_EQ(shown_background(d.fixed_background), d.fixed_background) << d.what;
        }
        EXPECT_EQ(shown_line({192, 192, 192}), (Color{192, 192, 192}));
    }
}

TEST_F(Palette, OnEveryColourIsTheSystemsOfItsKind) {
    system.high_contrast_on = true;
    set_palette_source(&system, scheme);
    ASSERT_TRUE(high_contrast());
    for (const Drawn& d : drawn) {
        EXPECT_EQ(shown_text(d.fixed_text, d.fixed_background), d.high_contrast_text) << d.what;
        EXPECT_EQ(shown_background(d.fixed_background), d.high_contrast_background) << d.what;
    }
    // Lines take window_text, the white of this scheme.
    EXPECT_EQ(shown_line({192, 192, 192}), (Color{255, 255, 255})) << "grid lines stand out as text does";
}

TEST_F(Palette, FollowsTheSystemWhenToldOfAChange) {
    set_palette_source(&system, scheme);
    system.high_contrast_on = true;
    // The palette keeps the setting it last read and reads it again only in refresh_palette.
    EXPECT_FALSE(high_contrast()) << "until the window system reports the change";
    refresh_palette();
    EXPECT_TRUE(high_contrast());
    system.high_contrast_on = false;
    refresh_palette();
    // After high contrast is turned off and the palette is refreshed, teal shows as itself again.
    EXPECT_EQ(shown_background(colors::teal), colors::teal);
}

}  // namespace
}  // namespace movra::ui
