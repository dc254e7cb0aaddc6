#pragma once
// What Enter does in our windows, as the dialog manager does it in a dialog.
#include "widgets/form.h"

namespace movra::ui {

// A push button or an information control takes Enter itself when it has the focus.
bool presses_on_enter(const Widget& widget);

// What Enter presses: the focused widget when it is a usable push button or information control,
// otherwise the form's usable default button; null when neither.
Widget* enter_target(const Form& form, Widget* focused);

// Enter pressed with `focused` (null: nothing of ours) having the focus.
void user_press_enter(const Form& form, Widget* focused);

}  // namespace movra::ui
