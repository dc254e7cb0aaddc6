#include "widgets/application.h"

#include <algorithm>
#include <stdexcept>

#include "platform/utf8.h"
#include "widgets/backend.h"

namespace movra::ui {
namespace {
Application* current = nullptr;
}

Application::Application(Dialogs& dialogs) : dialogs_(dialogs) {
    if (current) throw std::logic_error("one application per program");
    current = this;
}

Application::~Application() { current = nullptr; }

Application& Application::instance() {
    if (!current) throw std::logic_error("no application");
    return *current;
}

void Application::add_form(Form& form) { forms_.push_back(&form); }

void Application::remove_form(Form& form) {
    std::erase(forms_, &form);
    if (active_ == &form) active_ = nullptr;
}

bool Application::owns(const Form* form) const {
    return std::find(forms_.begin(), forms_.end(), form) != forms_.end();
}

void Application::activate(Form& form, Form* previous) {
    Form* const came_from = previous_form(previous);
    active_ = &form;
    form.activated(came_from);
}

Form* Application::previous_form(Form* previous) const {
    if (owns(previous)) return previous;
    // A dialog or another program came in between: what counts is the form of this program that was active
    // before it, which the program still remembers as its active one.
    return active_;
}

void Application::terminate() {
    terminated_ = true;
    backend::quit();
}

void Application::handle_exception(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        dialogs_.show_message(from_utf8(e.what()));
    } catch (...) {
        dialogs_.show_message(u"Onbekende fout");
    }
}

int Application::run() { return backend::run(*this); }

}  // namespace movra::ui
