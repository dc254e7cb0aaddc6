/*
 * A top-level window that signs in with the program's host when built and out when destroyed,
 * after its native window is gone. Outer bounds and client size are kept apart: setting bounds
 * derives the client size, and both setters realign the children. Showing, hiding and destroying
 * go to the backend. activated() filters repeated activations so that OnActivate runs only on the
 * first one or on a return from another form.
 */
#include "widgets/form.h"

#include <algorithm>

#include "widgets/backend.h"
#include "widgets/form_host.h"

namespace movra::ui {

// Starts hidden. Because add_form makes the first form the main form, creation order decides which
// form ends the program.
Form::Form(std::string name) : Widget(nullptr, std::move(name)) {
    set_visible(false);
    FormHost::current().add_form(*this);
}

Form::~Form() {
    backend::destroy_form(*this);
    FormHost::current().remove_form(*this);
}

// Bounds of 200x100 with a minimum of 300x150 become 300x150 through Form::set_bounds, which also
// realigns the children.
void Form::set_min_size(int width, int height) {
    min_width_ = width;
    min_height_ = height;
    changed(Property::min_size);
    const Rect r = bounds();
    // A window smaller than its new minimum grows to it, as the window system would make it.
    if (r.width < width || r.height < height)
        set_bounds({r.left, r.top, std::max(r.width, width), std::max(r.height, height)});
}

void Form::set_content_size(int width, int height) {
    content_width_ = width;
    content_height_ = height;
    changed(Property::content_size);
}

void Form::set_bounds(Rect bounds) {
    // An outer size of 400x300 leaves a client area of 384x261. The area is clamped at zero.
    client_width_ = std::max(0, bounds.width - frame_width);
    client_height_ = std::max(0, bounds.height - frame_height);
    Widget::set_bounds(bounds);
    realign();
}

// Leaves the bounds untouched; it takes the client size the window system reports.
void Form::set_client_size(int width, int height) {
    client_width_ = width;
    client_height_ = height;
    realign();
}

void Form::show() {
    set_visible(true);
    backend::show_form(*this);
}

void Form::hide() {
    set_visible(false);
    backend::hide_form(*this);
}

void Form::user_close() {
    if (FormHost::current().main_form() == this)
        FormHost::current().terminate();
    else
        hide();
}

void Form::activated(Form* previous) {
    // The first activation always fires. Later ones fire only when coming from another form.
    if (was_activated_ && (previous == nullptr || previous == this))
        return;
    was_activated_ = true;
    OnActivate.fire();
}

}  // namespace movra::ui
