/*
 * Works out what Enter presses in a form: a focused button or static text when it is usable and
 * visible, otherwise the form's default button, and then clicks that target.
 */
#include "widgets/keyboard.h"

#include "widgets/controls.h"

namespace movra::ui {

bool presses_on_enter(const Widget& widget) {
    return dynamic_cast<const Button*>(&widget) || dynamic_cast<const StaticText*>(&widget);
}

Widget* enter_target(const Form& form, Widget* focused) {
    // A focused button that is disabled or hidden takes Enter to nothing; Enter does not fall back
    // to the default button in that case.
    if (focused && presses_on_enter(*focused))
        return focused->usable() && focused->visible() ? focused : nullptr;
    Widget* fallback = form.default_button;
    return fallback && fallback->usable() && fallback->visible() ? fallback : nullptr;
}

void user_press_enter(const Form& form, Widget* focused) {
    if (Widget* target = enter_target(form, focused))
        target->user_click();
}

}  // namespace movra::ui
