/*
 * Implements the property setters and the user input of the standard controls. Each setter stores
 * its value and reports it through changed(), so the window side can follow. The user_ methods
 * apply what the native control or a test reports. Edit keeps changes by the program (set_text)
 * apart from typing (user_type), and both raise OnChange only when the text really differs.
 * Splitter resizes its aligned neighbour and then realigns the parent. RichEdit splits typed text
 * into paragraphs and writes them out as escaped RTF.
 */
#include "widgets/controls.h"

#include <algorithm>
#include <cstdio>

namespace movra::ui {

void Panel::set_caption_left(bool left) {
    caption_left_ = left;
    changed(Property::caption_alignment);
}

Label::Label(Widget* parent, std::string name, std::u16string caption, int left, int top)
    : Widget(parent, std::move(name)) {
    // The width below is taken from text().size() in UTF-16 units, so a caption of "Naam" gives 4
    // * 6 = 24 pixels by 13.
    set_text(std::move(caption));
    // Auto-sized labels: a rough width from the caption is enough for layout and hit tests.
    set_bounds({left, top, static_cast<int>(text().size()) * 6, 13});
}

Edit::Edit(Widget* parent, std::string name) : Widget(parent, std::move(name)) {
    set_color(colors::window);
}

Memo::Memo(Widget* parent, std::string name) : Widget(parent, std::move(name)) {
    set_color(colors::window);
}

RichEdit::RichEdit(Widget* parent, std::string name) : Widget(parent, std::move(name)) {
    set_color(colors::window);
}

void Edit::set_read_only(bool read_only) {
    read_only_ = read_only;
    changed(Property::read_only);
}

void Edit::set_password(bool password) {
    password_ = password;
    changed(Property::password);
}

// Equal text returns before Widget::set_text, so neither a change notice nor OnChange follows.
void Edit::set_text(std::u16string text) {
    if (text == this->text())
        return;
    Widget::set_text(std::move(text));
    OnChange.fire();
}

// A read-only edit drops what is typed, so it raises no OnChange.
void Edit::user_type(std::u16string text) {
    if (text == this->text() || read_only_)
        return;
    set_text_quietly(std::move(text));
    OnChange.fire();
}

void Edit::user_focus() {
    if (usable())
        OnEnter.fire();
}

// Only a read-only edit with an OnClick handler counts; the keys do nothing on other edits.
void Edit::user_chooser_key() {
    if (is_chooser())
        user_click();
}

// The area below the tabs, inset 4 pixels: bounds of 300x200 give {4, 28, 292, 168}. Small
// controls are clamped to zero size.
Rect PageControl::client_rect() const {
    return {4, tab_height + 4, std::max(0, bounds().width - 8),
            std::max(0, bounds().height - tab_height - 8)};
}

void Splitter::user_drag(int delta) {
    if (!parent() || (align() != Align::top && align() != Align::bottom))
        return;
    // The neighbour is the control aligned to the same side just before the splitter.
    const auto& siblings = parent()->children();
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    // The reverse iterator built from self starts at the sibling just before the splitter and
    // walks backwards to the nearest one with the same alignment. When none is found, the drag
    // changes nothing.
    for (auto it = std::make_reverse_iterator(self); it != siblings.rend(); ++it) {
        Widget* neighbour = *it;
        if (neighbour->align() != align())
            continue;
        Rect r = neighbour->bounds();
        // For a bottom-aligned splitter the delta is negated, because dragging it down shrinks the
        // control below. A top neighbour of height 100 dragged by -80 stops at min_size 30.
        r.height = std::max(min_size, r.height + (align() == Align::top ? delta : -delta));
        neighbour->set_bounds(r);
        parent()->realign();
        return;
    }
}

void Memo::clear() {
    lines_.clear();
    changed(Property::content);
}

void Memo::append(std::u16string line) {
    lines_.push_back(std::move(line));
    changed(Property::content);
}

void RichEdit::clear() {
    paragraphs_.clear();
    changed(Property::content);
}

void RichEdit::set_tab_stops_points(std::vector<int> points) {
    tab_stops_ = std::move(points);
    changed(Property::content);
}

void RichEdit::append(std::u16string paragraph) {
    paragraphs_.push_back(std::move(paragraph));
    changed(Property::content);
}

namespace {

void append_rtf_text(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // \uN takes a signed 16-bit number; the '?' is what readers without Unicode show.
            out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        }
    }
}

}  // namespace

void RichEdit::user_edit(const std::u16string& text) {
    if (read_only)
        return;
    // Starts with one empty paragraph, and each break opens the next. "a\r\nb\n" gives {"a", "b",
    // ""}, because a trailing break leaves an empty last paragraph.
    std::vector<std::u16string> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            // CR followed by LF is skipped as one break, so it does not make an extra empty
            // paragraph.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += text[i];
        }
    }
    // An empty box holds no paragraph at all.
    if (paragraphs.size() == 1 && paragraphs.front().empty())
        paragraphs.clear();
    paragraphs_ = std::move(paragraphs);
}

std::string RichEdit::to_rtf() const {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    append_rtf_text(out, font().name);
    out += ";}}\r\n\\viewkind4\\uc1\\pard";
    for (int points : tab_stops_)
        out += "\\tx" + std::to_string(points * 20);
    // \fs counts half-points; the font height is in pixels at 96 DPI.
    const int points = (-font().height * 72 + 48) / 96;
    // A font height of -13 pixels gives (936 + 48) / 96 = 10 points, written as \fs20. A tab stop
    // of 36 points comes out above as \tx720 twips.
    out += "\\f0\\fs" + std::to_string(points * 2) + " ";
    for (const auto& paragraph : paragraphs_) {
        append_rtf_text(out, paragraph);
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace movra::ui
