#pragma once
// The dialogs of a real program: message boxes owned by the active form, titled with the application's
// title, and the two folder choosers owned by the main form.
#include "widgets/application.h"

namespace movra::ui {

class Win32Dialogs : public Dialogs {
  public:
    void show_message(const std::u16string& text) override;
    // The buttons come in one of the message box's sets: {ok}, {ok, cancel}, {yes, no}, {yes, no, cancel}.
    DialogButton message_dialog(const std::u16string& text, DialogIcon icon,
                                const std::vector<DialogButton>& buttons) override;
    std::optional<std::u16string> select_directory(const std::u16string& start) override;
    std::optional<std::u16string> browse_for_folder(const FolderBrowse& options) override;
};

}  // namespace movra::ui
