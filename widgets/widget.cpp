/*
 * Implements the widget tree: each setter stores its value and tells the peer through changed(),
 * fonts flow down to children that still follow their parent, and realign() places aligned and
 * right-anchored children in the client area. Event handlers run inside run_guarded.
 */
#include "widgets/widget.h"

#include <algorithm>

#include "widgets/form_host.h"

namespace movra::ui {

// catch (...) catches every exception type, so a handler's failure is passed to the current form
// host rather than escaping the event.
void run_guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        FormHost::current().handle_exception(std::current_exception());
    }
}

// The widget registers with its parent and copies the parent's font, because parent_font_ starts
// true.
Widget::Widget(Widget* parent, std::string name) : name_(std::move(name)), parent_(parent) {
    if (parent_) {
        parent_->children_.push_back(this);
        font_ = parent_->font_;
    }
}

void Widget::set_parent(Widget* parent) {
    if (parent == parent_)
        return;
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // Only a widget that still follows its parent's font takes the new parent's font; a font
        // set on the widget stays.
        if (parent_font_)
            take_parent_font();
        parent_->realign();
    }
}

Widget::~Widget() {
    peer_.reset();
    // Children may outlive their parent: members of a base window placed on panels of the derived one.
    for (Widget* child : children_)
        child->parent_ = nullptr;
    if (parent_)
        std::erase(parent_->children_, this);
}

void Widget::set_bounds(Rect bounds) {
    // Unchanged bounds return early, so the peer is not told and the children are not laid out
    // again.
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    changed(Property::bounds);
    realign();
}

void Widget::set_align(Align align) {
    align_ = align;
    if (parent_)
        parent_->realign();
}

void Widget::set_text(std::u16string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    changed(Property::text);
}

void Widget::set_enabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed(Property::enabled);
}

void Widget::set_visible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    changed(Property::visible);
}

void Widget::set_color(Color color) {
    color_ = color;
    changed(Property::color);
}

void Widget::set_font_color(Color color) {
    font_color_ = color;
    changed(Property::caption_color);
}

void Widget::set_font(Font font) {
    // The flag is cleared before the children are visited, so later font changes of this widget's
    // own parent no longer reach it.
    parent_font_ = false;
    font_ = std::move(font);
    changed(Property::font);
    for (Widget* child : children_)
        if (child->parent_font_)
            child->take_parent_font();
}

void Widget::take_parent_font() {
    // The walk stops where the font already equals the parent's, which also ends the walk down
    // that branch.
    if (!parent_ || font_ == parent_->font_)
        return;
    font_ = parent_->font_;
    changed(Property::font);
    for (Widget* child : children_)
        if (child->parent_font_)
            child->take_parent_font();
}

void Widget::set_anchor_right(int distance) {
    anchor_right_ = distance;
    if (parent_)
        parent_->realign();
}

void Widget::set_hint(std::u16string hint) {
    hint_ = std::move(hint);
    changed(Property::hint);
}

// Walks up to the root. A disabled or hidden ancestor makes the widget unusable; for example, a
// visible button on a hidden panel cannot be used.
bool Widget::usable() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->enabled_ || !w->visible_)
            return false;
    return true;
}

void Widget::user_click() {
    if (usable())
        OnClick.fire();
}

void Widget::realign() {
    // space starts as the whole client area and shrinks as each edge-aligned child takes its
    // strip.
    Rect space = client_rect();
    const auto place = [](Widget* child, Rect r) {
        if (r == child->bounds_)
            return;
        child->bounds_ = r;
        child->changed(Property::bounds);
        child->realign();
    };
    // Top children are placed first, then bottom, left and right, each group in children_ order;
    // hidden children take no space. For example, a 400x300 client area with a 30-high top bar and
    // a 100-wide left panel gives the bar {0,0,400,30} and the panel {0,30,100,270}.
    for (Align side : {Align::top, Align::bottom, Align::left, Align::right}) {
        for (Widget* child : children_) {
            if (child->align_ != side || !child->visible_)
                continue;
            Rect r = child->bounds_;
            switch (side) {
                case Align::top:
                    r = {space.left, space.top, space.width, r.height};
                    space.top += r.height;
                    space.height -= r.height;
                    break;
                case Align::bottom:
                    r = {space.left, space.bottom() - r.height, space.width, r.height};
                    space.height -= r.height;
                    break;
                case Align::left:
                    r = {space.left, space.top, r.width, space.height};
                    space.left += r.width;
                    space.width -= r.width;
                    break;
                default:
                    r = {space.right() - r.width, space.top, r.width, space.height};
                    space.width -= r.width;
                    break;
            }
            place(child, r);
        }
    }
    for (Widget* child : children_) {
        // Only non-aligned widgets with a distance of zero or more are moved, and they keep their
        // width. For example, parent width 500, distance 10 and width 80 give left 410; the full
        // client rect is used, not the space left over.
        if (child->align_ != Align::none || child->anchor_right_ < 0)
            continue;
        Rect r = child->bounds_;
        r.left = client_rect().right() - child->anchor_right_ - r.width;
        place(child, r);
    }
    // Client children come last and get whatever space is left, clamped at zero when edge children
    // overfill it.
    for (Widget* child : children_)
        if (child->align_ == Align::client && child->visible_)
            place(child, {space.left, space.top, std::max(0, space.width), std::max(0, space.height)});
}

}  // namespace movra::ui
