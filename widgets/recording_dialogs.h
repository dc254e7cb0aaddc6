#pragma once
// Dialogs for tests: every dialog shown is recorded, and each answer comes from a script (the first
// button, or Cancel for the folder dialogs, when the script is empty).
#include <deque>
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

    // The texts of the plain messages, in order.
    std::vector<std::u16string> messages() const;
    void clear() { shown.clear(); }

    void show_message(const std::u16string& text) override;
    DialogButton message_dialog(const std::u16string& text, DialogIcon icon,
                                const std::vector<DialogButton>& buttons) override;
    std::optional<std::u16string> select_directory(const std::u16string& start) override;
    std::optional<std::u16string> browse_for_folder(const FolderBrowse& options) override;
};

}  // namespace movra::ui
