#pragma once
// What each backend (headless or Win32, chosen by the build's source list) provides to the widgets.
namespace movra::ui {

class Application;
class Form;

namespace backend {
void show_form(Form& form);
void hide_form(Form& form);
void destroy_form(Form& form);
int run(Application& application);
void quit();
}  // namespace backend

}  // namespace movra::ui
