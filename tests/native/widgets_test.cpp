// Our widgets' own behaviour, without a window system.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/doubles/recording_dialogs.h"
#include "widgets/application.h"
#include "widgets/controls.h"
#include "widgets/form.h"
#include "widgets/grid.h"

namespace movra::ui {
namespace {

const Font tahoma{.name = u"Tahoma", .height = -11};
const Font sans{.name = u"MS Sans Serif", .height = -11};

TEST(WidgetFont, OwnFontSurvivesMovingToAnotherParentAndAParentsFontIsFollowed) {
    Panel first(nullptr, "first");
    first.set_font({.name = u"Arial", .height = -13});
    Panel second(nullptr, "second");
    second.set_font(sans);
    Edit follower(&first, "follower");
    Edit own(&first, "own");
    own.set_font(tahoma);

    follower.set_parent(&second);
    own.set_parent(&second);
    EXPECT_EQ(follower.font(), sans) << "a widget without a font of its own takes its new parent's";
    EXPECT_EQ(own.font(), tahoma);

    second.set_font({.name = u"Verdana", .height = -12, .bold = true});
    EXPECT_EQ(follower.font().name, u"Verdana") << "and follows it";
    EXPECT_EQ(own.font(), tahoma);
}

TEST(RichEditText, WhatTheUserTypesBecomesItsParagraphsUnlessItIsReadOnly) {
    RichEdit text(nullptr, "text");
    text.append(u"Rapport");
    text.user_edit(u"Rapport\r\nmet een\rregel\nerbij");
    EXPECT_EQ(text.paragraphs(), (std::vector<std::u16string>{u"Rapport", u"met een", u"regel", u"erbij"}));
    EXPECT_NE(text.to_rtf().find("met een\\par"), std::string::npos)
        << "the saved text is what the user sees";
    text.user_edit(u"");
    EXPECT_TRUE(text.paragraphs().empty());

    text.append(u"vast");
    text.read_only = true;
    text.user_edit(u"anders");
    EXPECT_EQ(text.paragraphs(), std::vector<std::u16string>{u"vast"});
}

class GridSelection : public ::testing::Test {
  protected:
    RecordingDialogs dialogs;
    Application application{dialogs};
    TAdvColumnGrid grid{nullptr, "grid"};
    std::vector<CellRef> clicks;
    int changes = 0;

    GridSelection() {
        grid.set_columns(
            {{.width = 20},
             {.width = 107},
             {.width = 82, .color = colors::window, .font_color = colors::black, .password = true},
             {.width = 300}});
        grid.OnClickCell = [this](std::size_t row, std::size_t column) { clicks.push_back({row, column}); };
        grid.OnCellsChanged = [this] { ++changes; };
    }
};

TEST_F(GridSelection, SelectingToACellSpansTheRectangleFromWhereItStarted) {
    grid.user_click_cell(4, 2);
    grid.user_select_to(1, 1);
    EXPECT_EQ(grid.selection(), (CellRange{{1, 1}, {4, 2}}));
    EXPECT_EQ(grid.current(), (CellRef{1, 1})) << "the cell reached last is current";
    EXPECT_EQ(clicks, (std::vector<CellRef>{{4, 2}})) << "only the plain click is a click";
    EXPECT_TRUE(grid.selection().contains({3, 2}));
    EXPECT_FALSE(grid.selection().contains({3, 3}));

    grid.user_select_to(6, 3);
    EXPECT_EQ(grid.selection(), (CellRange{{4, 2}, {6, 3}})) << "the anchor stays where the selection began";

    grid.user_select_to(200, 1);
    grid.user_select_to(5, 4);
    EXPECT_EQ(grid.selection(), (CellRange{{4, 2}, {6, 3}})) << "cells outside the grid are not reached";
}

TEST_F(GridSelection, PlainClickMoveOrEditCollapsesItToTheCurrentCell) {
    enum class Collapse { click, move, edit };
    for (Collapse how : {Collapse::click, Collapse::move, Collapse::edit}) {
        SCOPED_TRACE(static_cast<int>(how));
        grid.user_click_cell(0, 0);
        grid.user_select_to(3, 2);
        ASSERT_FALSE(grid.selection().single_cell());
        switch (how) {
            case Collapse::click:
                grid.user_click_cell(3, 2);
                break;
            case Collapse::move:
                grid.set_current({3, 2});
                break;
            case Collapse::edit:
                grid.user_edit_cell(3, 2, u"x" + std::u16string(1, static_cast<char16_t>(u'0' + changes)));
                break;
        }
        EXPECT_EQ(grid.selection(), (CellRange{{3, 2}, {3, 2}}));
        EXPECT_EQ(grid.current(), (CellRef{3, 2}));
    }
    EXPECT_EQ(changes, 1);
}

TEST_F(GridSelection, HintShowsTheWholeTextOfACellThatDoesNotFitButNeverAPassword) {
    grid.set_hint(u"rooster");
    grid.set_cell(0, 1, u"een naam die te lang is voor de kolom");
    grid.set_cell(0, 2, u"geheim wachtwoord dat te lang is");
    grid.set_cell(0, 3, u"{0D5E1C7A-0000-4000-8000-000000000001}");
    struct Case {
        const char* what;
        bool show_cells;
        CellRef cell;
        bool fits;
        std::u16string hint;
    };
    const Case cases[] = {
        {"name too long", true, {0, 1}, false, u"een naam die te lang is voor de kolom"},
        {"key too long", true, {0, 3}, false, u"{0D5E1C7A-0000-4000-8000-000000000001}"},
        {"name that fits", true, {0, 1}, true, u"rooster"},
        {"password", true, {0, 2}, false, u"rooster"},
        {"empty cell", true, {1, 1}, false, u"rooster"},
        {"setting off", false, {0, 1}, false, u"rooster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.HintShowCells = c.show_cells;
        EXPECT_EQ(grid.hint_at(c.cell, c.fits), c.hint);
    }
}

// The error box is modal: while it shows, its message loop paints and sizes the windows behind it, and a
// handler that failed once fails there again.
class DialogsThatRepaint : public RecordingDialogs {
  public:
    Button* repainted = nullptr;

  protected:
    void show_message_box(const std::u16string& text) override {
        RecordingDialogs::show_message_box(text);
        if (!repainted || repainting_)
            return;
        repainting_ = true;
        repainted->user_click();
        repainting_ = false;
    }

  private:
    bool repainting_ = false;
};

TEST(ErrorReport, AHandlerFailingWhileItsErrorShowsOpensNoSecondBox) {
    DialogsThatRepaint dialogs;
    Application application{dialogs};
    Button paint(nullptr, "paint");
    int failures = 0;
    paint.OnClick = [&] {
        ++failures;
        throw std::runtime_error("Tekenen mislukt");
    };
    dialogs.repainted = &paint;

    paint.user_click();
    EXPECT_EQ(failures, 2) << "the handler ran again behind the box";
    EXPECT_EQ(dialogs.messages(), std::vector<std::u16string>{u"Tekenen mislukt"}) << "reported once";

    dialogs.repainted = nullptr;
    paint.user_click();
    EXPECT_EQ(dialogs.messages().size(), 2u) << "once the box is closed, a new failure is reported again";
}

}  // namespace
}  // namespace movra::ui
