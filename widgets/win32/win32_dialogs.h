#pragma once
// The dialogs of a real program: message boxes titled with the application's title, and the two folder
// choosers, each owned by the form its modal section names and brought to the top.
#include "platform/files.h"
#include "widgets/application.h"

namespace movra::ui {

class Win32Dialogs : public Dialogs {
  public:
    // The program-folder dialog lists, checks and makes folders through `files`.
    explicit Win32Dialogs(FileSystem& files) : files_(files) {}

  protected:
    void show_message_box(const std::u16string& text) override;
    // The buttons come in one of the message box's sets: {ok}, {ok, cancel}, {yes, no}, {yes, no, cancel}.
    DialogButton show_message_dialog(const std::u16string& text, DialogIcon icon,
                                     const std::vector<DialogButton>& buttons) override;
    std::optional<std::u16string> show_directory_dialog(const std::u16string& start) override;
    std::optional<std::u16string> show_folder_browser(const FolderBrowse& options) override;

  private:
    FileSystem& files_;
};

}  // namespace movra::ui
