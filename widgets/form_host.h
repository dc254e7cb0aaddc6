#pragma once
// What forms and widgets need of the program that holds them: forms sign in and out, closing the main form
// ends the program, and an exception that escapes an event handler is shown. The Application provides it;
// forms and widgets depend on this and not on the Application, which depends on them.
#include <exception>

namespace movra::ui {

class Form;

class FormHost {
  public:
    // The program's one host. Throws std::logic_error while there is none.
    static FormHost& current();

    // The first form added is the main form.
    virtual void add_form(Form& form) = 0;
    virtual void remove_form(Form& form) = 0;
    virtual Form* main_form() const = 0;
    virtual void terminate() = 0;
    virtual void handle_exception(std::exception_ptr error) = 0;

  protected:
    // Throws std::logic_error when the program has a host already.
    FormHost();
    ~FormHost();
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;
};

}  // namespace movra::ui
