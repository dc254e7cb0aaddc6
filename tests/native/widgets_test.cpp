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

// Two fonts that differ in name, so a test can tell which one a widget shows.
const Font tahoma{.name = u"Tahoma", .height = -11};
const Font sans{.name = u"MS Sans Serif", .height = -11};

// A widget without a font of its own takes its parent's font, also after it moves to another
// parent. A font set with set_font stays through both the move and later changes to the parent's
// font.
TEST(WidgetFont, OwnFontSurvivesMovingToAnotherParentAndAParentsFontIsFollowed) {
    Panel first(nullptr, "first");
    first.set_font({.name = u"Arial", .height = -13});
    Panel second(nullptr, "second");
    second.set_font(sans);
    // follower never gets set_font, so it takes first's Arial until it moves.
    Edit follower(&first, "follower");
    Edit own(&first, "own");
    own.set_font(tahoma);

    follower.set_parent(&second);
    own.set_parent(&second);
    EXPECT_EQ(follower.font(), sans) << "a widget without a font of its own takes its new parent's";
    EXPECT_EQ(own.font(), tahoma);

    // Changing second's font after the move reaches follower but not own.
    second.set_font({.name = u"Verdana", .height = -12, .bold = true});
    EXPECT_EQ(follower.font().name, u"Verdana") << "and follows it";
    EXPECT_EQ(own.font(), tahoma);
}

// user_edit replaces the paragraphs with what is typed, splitting on CRLF, lone CR and lone LF
// alike, so the four-part input gives four paragraphs. It does not add to the text that append put
// there first.
TEST(RichEditText, WhatTheUserTypesBecomesItsParagraphsUnlessItIsReadOnly) {
    RichEdit text(nullptr, "text");
    text.append(u"Rapport");
    text.user_edit(u"Rapport\r\nmet een\rregel\nerbij");
    EXPECT_EQ(text.paragraphs(), (std::vector<std::u16string>{u"Rapport", u"met een", u"regel", u"erbij"}));
    // Each paragraph ends in \par in the RTF, so the text the user typed is what gets saved.
    EXPECT_NE(text.to_rtf().find("met een\\par"), std::string::npos)
        << "the saved text is what the user sees";
    // Empty input leaves no paragraphs at all, not one empty paragraph.
    text.user_edit(u"");
    EXPECT_TRUE(text.paragraphs().empty());

    text.append(u"vast");
    // With read_only set, user_edit is ignored and the appended text stays.
    text.read_only = true;
    text.user_edit(u"anders");
    EXPECT_EQ(text.paragraphs(), std::vector<std::u16string>{u"vast"});
}

// Fixture with a four-column grid that records each OnClickCell and counts each OnCellsChanged.
// dialogs is declared before application because application is built from it.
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

// The first plain click fixes the anchor. Each user_select_to spans the rectangle from that anchor
// to the cell reached, stored with its smaller corner first, whatever the direction of the drag.
TEST_F(GridSelection, SelectingToACellSpansTheRectangleFromWhereItStarted) {
    grid.user_click_cell(4, 2);
    grid.user_select_to(1, 1);
    EXPECT_EQ(grid.selection(), (CellRange{{1, 1}, {4, 2}}));
    EXPECT_EQ(grid.current(), (CellRef{1, 1})) << "the cell reached last is current";
    EXPECT_EQ(clicks, (std::vector<CellRef>{{4, 2}})) << "only the plain click is a click";
    // Row 3 lies between rows 1 and 4, but column 3 lies outside columns 1 to 2.
    EXPECT_TRUE(grid.selection().contains({3, 2}));
    EXPECT_FALSE(grid.selection().contains({3, 3}));

    // Extends from the anchor (4,2), not from the current cell (1,1).
    grid.user_select_to(6, 3);
    EXPECT_EQ(grid.selection(), (CellRange{{4, 2}, {6, 3}})) << "the anchor stays where the selection began";

    // Row 200 and column 4 (the columns are 0 to 3) are outside the grid, so neither call changes
    // the selection.
    grid.user_select_to(200, 1);
    grid.user_select_to(5, 4);
    EXPECT_EQ(grid.selection(), (CellRange{{4, 2}, {6, 3}})) << "cells outside the grid are not reached";
}

// Each pass starts with a fresh click and drag, then collapses the selection one way. At the end
// changes must be 1, because only the edit raises OnCellsChanged; a click or a move does not.
TEST_F(GridSelection, PlainClickMoveOrEditCollapsesItToTheCurrentCell) {
    enum class Collapse { click, move, edit };
    for (Collapse how : {Collapse::click, Collapse::move, Collapse::edit}) {
        // The trace shows which way of collapsing failed.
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
                // The text is built from the change counter; in the edit pass changes is still 0,
                // so "x0" is written.
                grid.user_edit_cell(3, 2, u"x" + std::u16string(1, static_cast<char16_t>(u'0' + changes)));
                break;
        }
        EXPECT_EQ(grid.selection(), (CellRange{{3, 2}, {3, 2}}));
        EXPECT_EQ(grid.current(), (CellRef{3, 2}));
    }
    EXPECT_EQ(changes, 1);
}

// The grid shows the model it is given, writes a completed edit into it, and leaves Delete's meaning to
// whoever listens.
TEST_F(GridSelection, ShowsItsModelWritesEditsIntoItAndRaisesDeleteForTheCurrentCell) {
    // A three-row model; the grid shows as many rows as the model has.
    TextCells model{3};
    model.set_text(1, 1, u"uit het model");
    grid.set_cells(model);
    EXPECT_EQ(grid.visible_rows(), 3u);
    EXPECT_EQ(grid.cell(1, 1), u"uit het model");

    // A completed edit is written into the model and raises exactly one OnCellsChanged.
    grid.user_edit_cell(2, 1, u"getypt");
    EXPECT_EQ(model.text(2, 1), u"getypt");
    EXPECT_EQ(changes, 1);
    // Row 5 is past the model's three rows, so no click is recorded.
    grid.user_click_cell(5, 1);
    EXPECT_TRUE(clicks.empty()) << "rows beyond the model are not reached";

    std::vector<CellRef> deletes;
    grid.OnDeleteCell = [&](std::size_t row, std::size_t column) { deletes.push_back({row, column}); };
    // Delete acts on the current cell, set here with set_current and not with a click, which is
    // why clicks stays empty.
    grid.set_current({1, 2});
    grid.user_delete_key();
    EXPECT_EQ(deletes, (std::vector<CellRef>{{1, 2}}));
    EXPECT_TRUE(clicks.empty()) << "Delete is no click";
    EXPECT_EQ(model.text(1, 2), u"") << "the grid itself removes nothing";
}

// hint_at gives the cell's whole text only when HintShowCells is on, the cell is not empty, its
// column is not the password one and the caller says the text does not fit. In every other case it
// gives the grid's own hint.
TEST_F(GridSelection, HintShowsTheWholeTextOfACellThatDoesNotFitButNeverAPassword) {
    grid.set_hint(u"rooster");
    grid.set_cell(0, 1, u"een naam die te lang is voor de kolom");
    grid.set_cell(0, 2, u"geheim wachtwoord dat te lang is");
    grid.set_cell(0, 3, u"{0D5E1C7A-0000-4000-8000-000000000001}");
    struct Case {
        const char* what;
        bool show_cells;
        CellRef cell;
        // Whether the text fits is passed in by the test, not measured from the column width.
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
    // Null means showing a box runs no handler.
    Button* repainted = nullptr;

  protected:
    void show_message_box(const std::u16string& text) override {
        RecordingDialogs::show_message_box(text);
        // repainting_ stops a box shown during that click from clicking again, so the re-entry
        // goes one level deep.
        if (!repainted || repainting_)
            return;
        repainting_ = true;
        repainted->user_click();
        repainting_ = false;
    }

  private:
    bool repainting_ = false;
};

// The first failure shows a box, the simulated repaint runs the handler again and it fails a
// second time. The Application must not open a second box for that second failure.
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

    // With no repaint, the box closes before anything else runs, so the next failure gets a box of
    // its own.
    dialogs.repainted = nullptr;
    paint.user_click();
    EXPECT_EQ(dialogs.messages().size(), 2u) << "once the box is closed, a new failure is reported again";
}

}  // namespace
}  // namespace movra::ui

namespace movra::ui {
namespace {

// Three forms of one program, the second disabled by the program itself.
struct ThreeForms {
    // dialogs is declared before application, because application is built from it.
    RecordingDialogs dialogs;
    Application application{dialogs};
    Form main{"main"}, disabled{"disabled"}, other{"other"};
    Button button{&main, "button"};

    // disabled is switched off before any form is shown, so it is the program's own choice that
    // the modal section must restore.
    ThreeForms() {
        disabled.set_enabled(false);
        other.show();
        main.show();
        disabled.show();
    }
};

// While a dialog shows, every form is disabled and the owner is read from inside the box.
// Afterwards each form is restored to its state before the box, and modal_section is null again.
TEST(ModalSection, EveryFormIsDisabledWhileADialogShowsAndEnabledAgainAsItWas) {
    ThreeForms program;
    int clicks = 0;
    program.button.OnClick = [&] { ++clicks; };
    std::vector<bool> enabled_while_shown;
    const Form* owner = nullptr;
    program.dialogs.while_shown = [&](const ShownDialog&) {
        for (const Form* form : {&program.main, &program.disabled, &program.other})
            enabled_while_shown.push_back(form->enabled());
        owner = program.application.modal_owner();
        // Clicking during the box checks that main's button is dead while all forms are disabled.
        program.button.user_click();
    };
    program.application.activate(program.other, &program.disabled);

    program.dialogs.show_message(u"Een melding");
    EXPECT_EQ(enabled_while_shown, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(owner, &program.other) << "the active form owns a box";
    EXPECT_EQ(clicks, 0) << "a button of another form takes no click behind the box";
    EXPECT_TRUE(program.main.enabled());
    EXPECT_FALSE(program.disabled.enabled()) << "a form the program had disabled stays so";
    EXPECT_TRUE(program.other.enabled());
    EXPECT_EQ(program.application.modal_section(), nullptr);

    program.button.user_click();
    EXPECT_EQ(clicks, 1) << "after the box the button works again";
}

// A message box goes to the active form and falls back to the main one when the active form is
// disabled or hidden. A folder chooser goes to the main form and falls back to the active one. If
// neither form is shown and enabled, there is no owner. Each case builds a fresh ThreeForms.
TEST(ModalSection, TheOwnerIsAShownEnabledFormAndTheFolderChoosersPreferTheMainOne) {
    struct Case {
        const char* name;
        bool folder_chooser;
        bool active_disabled, active_hidden, main_hidden;
        const char* owner;  // nullptr: none
    };
    const Case cases[] = {
        {"box over the active form", false, false, false, false, "other"},
        {"chooser over the main form", true, false, false, false, "main"},
        {"box while the active form is disabled", false, true, false, false, "main"},
        {"box while the active form is hidden", false, false, true, false, "main"},
        {"chooser while the main form is hidden", true, false, false, true, "other"},
        {"nothing shown and enabled", false, true, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeForms program;
        program.application.activate(program.other, &program.main);
        if (c.active_disabled)
            program.other.set_enabled(false);
        if (c.active_hidden)
            program.other.set_visible(false);
        if (c.main_hidden)
            program.main.set_visible(false);
        std::string owner = "none";
        program.dialogs.while_shown = [&](const ShownDialog&) {
            if (const Form* form = program.application.modal_owner())
                owner = form->name();
        };
        if (c.folder_chooser)
            program.dialogs.select_directory(u"C:\\");
        else
            program.dialogs.show_message(u"Een melding");
        EXPECT_EQ(owner, c.owner ? c.owner : "none");
        // Whatever owned the box, each form ends enabled as it was before: other keeps the state
        // the case gave it.
        EXPECT_EQ(program.other.enabled(), !c.active_disabled);
        EXPECT_TRUE(program.main.enabled());
    }
}

// A message box shown from inside the folder chooser is a nested modal section. When it closes,
// the forms stay disabled because the chooser is still open; they come back only when the chooser
// closes.
TEST(ModalSection, ABoxFromWithinADialogLeavesTheFormsToTheOuterOne) {
    ThreeForms program;
    program.application.activate(program.main, &program.other);
    bool inner_nested = false, still_disabled_after_inner = false;
    // Only the chooser starts the inner box. The handler is replaced before that box shows, so the
    // inner box runs the second handler and does not recurse.
    program.dialogs.while_shown = [&](const ShownDialog& shown) {
        if (shown.kind != ShownDialog::Kind::select_directory)
            return;
        program.dialogs.while_shown = [&](const ShownDialog&) {
            inner_nested = program.application.modal_section()->nested();
        };
        program.dialogs.show_message(u"De map bestaat niet");
        still_disabled_after_inner = !program.main.enabled() && !program.other.enabled();
    };
    program.dialogs.select_directory(u"C:\\");
    EXPECT_TRUE(inner_nested);
    EXPECT_TRUE(still_disabled_after_inner) << "the chooser is still up";
    EXPECT_TRUE(program.main.enabled());
    EXPECT_TRUE(program.other.enabled());
}

}  // namespace
}  // namespace movra::ui
