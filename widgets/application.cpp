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
    if (current)
        throw std::logic_error("one application per program");
    current = this;
}

Application::~Application() {
    current = nullptr;
}

Application& Application::instance() {
    if (!current)
        throw std::logic_error("no application");
    return *current;
}

void Application::add_form(Form& form) {
    forms_.push_back(&form);
}

void Application::remove_form(Form& form) {
    std::erase(forms_, &form);
    if (active_ == &form)
        active_ = nullptr;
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
    if (owns(previous))
        return previous;
    // A dialog or another program came in between: what counts is the form of this program that was active
    // before it, which the program still remembers as its active one.
    return active_;
}

void Application::terminate() {
    terminated_ = true;
    backend::quit();
}

namespace {
std::u16string message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return from_utf8(e.what());
    } catch (...) {
        return u"Onbekende fout";
    }
}
}  // namespace

void Application::handle_exception(std::exception_ptr error) {
    // The error box is modal: its message loop paints and sizes our windows, and a handler that failed once
    // fails there again. One box at a time: a failure while it shows is the one it reports.
    if (reporting_error_)
        return;
    const std::u16string message = message_of(error);
    reporting_error_ = true;
    try {
        dialogs_.show_message(message);
    } catch (...) {
        reporting_error_ = false;
        throw;
    }
    reporting_error_ = false;
}

int Application::run() {
    return backend::run(*this);
}

}  // namespace movra::ui
