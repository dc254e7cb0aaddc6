#pragma once
// The application object: its forms, the dialogs it shows, the error guard for every event and the
// termination request that takes effect when control returns to the message loop.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "widgets/form_host.h"

namespace movra::ui {

enum class DialogIcon { none, information, warning, error, confirmation };
enum class DialogButton { ok, cancel, yes, no };

// The shell browser's flags, with the values Windows gives them.
namespace browse_flags {
inline constexpr unsigned file_system_folders_only = 0x1;
inline constexpr unsigned no_new_folder_button = 0x200;
}  // namespace browse_flags

struct FolderBrowse {
    std::u16string title;
    std::u16string root;
    std::u16string start;  // selected when the browser opens, if not empty
    unsigned flags = 0;
};

// Every dialog of a program shows inside a modal section (below): message boxes owned by the active form,
// the folder choosers by the main form. Implementations show the dialog itself.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A plain modal message with an OK button and no icon.
    void show_message(const std::u16string& text);
    DialogButton message_dialog(const std::u16string& text, DialogIcon icon,
                                const std::vector<DialogButton>& buttons);
    // The program-folder dialog; nullopt on Cancel.
    std::optional<std::u16string> select_directory(const std::u16string& start);
    // The shell's folder browser; nullopt on Cancel.
    std::optional<std::u16string> browse_for_folder(const FolderBrowse& options);

  protected:
    // Called inside the section; its owner (Application::modal_owner) owns the dialog.
    virtual void show_message_box(const std::u16string& text) = 0;
    virtual DialogButton show_message_dialog(const std::u16string& text, DialogIcon icon,
                                             const std::vector<DialogButton>& buttons) = 0;
    virtual std::optional<std::u16string> show_directory_dialog(const std::u16string& start) = 0;
    virtual std::optional<std::u16string> show_folder_browser(const FolderBrowse& options) = 0;
};

class Application;

// While a dialog shows, every form of the program is disabled, as the system does for a task-modal box,
// and each is enabled again as it was when the dialog closes. The dialog's owner is a form that was shown
// and enabled: the dialog itself disables its native window and enables it again before it goes, so that
// the system hands the activation back to the owner and to no other window (a disabled owner would send it
// to another program, and an enabled other form could take it and rerun what its activation runs). A
// dialog opened from within another finds the forms disabled already and leaves them to the outer one.
class ModalSection {
  public:
    // The owner is `preferred` when it is shown and enabled, else the active form, the main form or any
    // other form that is; none when no form is.
    ModalSection(Application& application, Form* preferred);
    ~ModalSection();
    ModalSection(const ModalSection&) = delete;
    ModalSection& operator=(const ModalSection&) = delete;

    Form* owner() const { return owner_; }
    bool nested() const { return outer_ != nullptr; }

  private:
    friend class Application;
    void forget(Form& form);

    Application& application_;
    ModalSection* outer_;
    Form* owner_ = nullptr;
    struct Held {
        Form* form;
        bool was_enabled;
    };
    std::vector<Held> held_;
};

class Application : public FormHost {
  public:
    explicit Application(Dialogs& dialogs);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();

    Dialogs& dialogs() { return dialogs_; }
    std::u16string title = u"Movra";

    // The first form created is the main form; closing it ends the program.
    void add_form(Form& form) override;
    void remove_form(Form& form) override;
    Form* main_form() const override { return forms_.empty() ? nullptr : forms_.front(); }
    bool owns(const Form* form) const;
    Form* active_form() const { return active_; }

    // The form that owns the dialog showing now; null when none shows, when it has no owner, and for a
    // dialog opened from within another (whose owner is that other dialog).
    Form* modal_owner() const { return modal_ ? modal_->owner() : nullptr; }
    // The innermost section; null while no dialog shows.
    const ModalSection* modal_section() const { return modal_; }

    // The window system (or a test) reports that `form` became active, coming from `previous`: another
    // form of this program, or nullptr for a dialog or another program. The form hears of the program's
    // last active form, so that a return through a dialog or another program counts from where it started.
    void activate(Form& form, Form* previous);

    void terminate() override;
    bool terminated() const { return terminated_; }

    // Shows the message of an exception that escaped an event handler; one that escapes while such a
    // message shows is not shown on top of it.
    void handle_exception(std::exception_ptr error) override;

    // Shows the main form and runs the message loop until terminate() or the main form closes. Headless,
    // it shows the main form and returns.
    int run();

  private:
    friend class ModalSection;

    Form* previous_form(Form* previous) const;

    Dialogs& dialogs_;
    ModalSection* modal_ = nullptr;
    std::vector<Form*> forms_;
    Form* active_ = nullptr;
    bool terminated_ = false;
    bool reporting_error_ = false;
};

}  // namespace movra::ui
