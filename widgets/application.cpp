#include "widgets/application.h"

#include <algorithm>
#include <stdexcept>

#include "platform/utf8.h"
#include "widgets/backend.h"
#include "widgets/form.h"

namespace movra::ui {

Application::Application(Dialogs& dialogs) : dialogs_(dialogs) {}

Application::~Application() = default;

Application& Application::instance() {
    // The Application is the only host there is.
    return static_cast<Application&>(FormHost::current());
}

void Application::add_form(Form& form) {
    forms_.push_back(&form);
}

void Application::remove_form(Form& form) {
    std::erase(forms_, &form);
    for (ModalSection* section = modal_; section; section = section->outer_)
        section->forget(form);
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

ModalSection::ModalSection(Application& application, Form* preferred)
    : application_(application), outer_(application.modal_) {
    if (!outer_) {
        const auto can_own = [&](Form* form) { return form && application.owns(form) && form->usable(); };
        for (Form* candidate : {preferred, application.active_form(), application.main_form()})
            if (!owner_ && can_own(candidate))
                owner_ = candidate;
        for (Form* form : application.forms_)
            if (!owner_ && can_own(form))
                owner_ = form;
    }
    // Known as the section before any form is disabled: the owner's window is the dialog's to disable.
    application.modal_ = this;
    if (outer_)
        return;
    for (Form* form : application.forms_) {
        held_.push_back({form, form->enabled()});
        form->set_enabled(false);
    }
}

ModalSection::~ModalSection() {
    // The dialog has gone and given the activation back to its owner: the other forms are enabled first,
    // which activates none of them, and the owner last.
    for (const Held& held : held_)
        if (held.form != owner_)
            held.form->set_enabled(held.was_enabled);
    for (const Held& held : held_)
        if (held.form == owner_)
            held.form->set_enabled(held.was_enabled);
    application_.modal_ = outer_;
}

void ModalSection::forget(Form& form) {
    std::erase_if(held_, [&](const Held& held) { return held.form == &form; });
    if (owner_ == &form)
        owner_ = nullptr;
}

void Dialogs::show_message(const std::u16string& text) {
    Application& application = Application::instance();
    const ModalSection section(application, application.active_form());
    show_message_box(text);
}

DialogButton Dialogs::message_dialog(const std::u16string& text, DialogIcon icon,
                                     const std::vector<DialogButton>& buttons) {
    Application& application = Application::instance();
    const ModalSection section(application, application.active_form());
    return show_message_dialog(text, icon, buttons);
}

std::optional<std::u16string> Dialogs::select_directory(const std::u16string& start) {
    Application& application = Application::instance();
    const ModalSection section(application, application.main_form());
    return show_directory_dialog(start);
}

std::optional<std::u16string> Dialogs::browse_for_folder(const FolderBrowse& options) {
    Application& application = Application::instance();
    const ModalSection section(application, application.main_form());
    return show_folder_browser(options);
}

int Application::run() {
    return backend::run(*this);
}

}  // namespace movra::ui
