// Without a window system: showing a form makes it the active one, as a window manager would, and
// run() returns at once so that tests act as the user from there.
#include "widgets/backend.h"

#include "widgets/application.h"
#include "widgets/form.h"

namespace movra::ui::backend {

void show_form(Form& form) {
    Application& application = Application::instance();
    Form* previous = application.active_form();
    if (previous != &form)
        application.activate(form, previous);
}

void hide_form(Form& form) {
    Application& application = Application::instance();
    if (application.active_form() == &form && application.main_form() && application.main_form() != &form)
        application.activate(*application.main_form(), &form);
}

void destroy_form(Form&) {}

int run(Application& application) {
    if (Form* main = application.main_form())
        main->show();
    return 0;
}

void quit() {}

}  // namespace movra::ui::backend
