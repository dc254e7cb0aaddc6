#pragma once
// Dialogs for tests: every dialog shown is recorded, and each answer comes from a script (the first
// button, or Cancel for the folder dialogs, when the script is empty). A test double only: no program
// links it.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/application.h"

namespace movra::ui {

struct ShownDialog {
    enum class Kind { message, message_dialog, select_directory, browse_for_folder } kind;
    std::u16string text;  // the message, or the starting folder
    DialogIcon icon = DialogIcon::none;
    std::vector<DialogButton> buttons;
    FolderBrowse browse;
};

class RecordingDialogs : public Dialogs {
  public:
    std::vector<ShownDialog> shown;
    std::deque<DialogButton> button_answers;
    std::deque<std::optional<std::u16string>> folder_answers;
    // What the user does while a dialog shows, before it is answered: the program's windows are as the
    // dialog leaves them then.
    std::function<void(const ShownDialog&)> while_shown;

    // The texts of the plain messages, in order.
    std::vector<std::u16string> messages() const;
    void clear() { shown.clear(); }

  protected:
    void show_message_box(const std::u16string& text) override;
    DialogButton show_message_dialog(const std::u16string& text, DialogIcon icon,
                                     const std::vector<DialogButton>& buttons) override;
    std::optional<std::u16string> show_directory_dialog(const std::u16string& start) override;
    std::optional<std::u16string> show_folder_browser(const FolderBrowse& options) override;

  private:
    void record(ShownDialog dialog);
    std::optional<std::u16string> folder_answer();
};

}  // namespace movra::ui
