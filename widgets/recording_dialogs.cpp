/*
 * A test double for Dialogs. Each call appends a ShownDialog to shown, and each answering call
 * takes the next reply from its own script queue, with a default when the queue is empty.
 */
#include "widgets/recording_dialogs.h"

namespace movra::ui {

std::vector<std::u16string> RecordingDialogs::messages() const {
    std::vector<std::u16string> texts;
    for (const auto& dialog : shown)
        if (dialog.kind == ShownDialog::Kind::message)
            texts.push_back(dialog.text);
    return texts;
}

void RecordingDialogs::show_message(const std::u16string& text) {
    // A plain message is recorded with OK as its only button and returns nothing.
    shown.push_back({ShownDialog::Kind::message, text, DialogIcon::none, {DialogButton::ok}, {}});
}

DialogButton RecordingDialogs::message_dialog(const std::u16string& text, DialogIcon icon,
                                              const std::vector<DialogButton>& buttons) {
    shown.push_back({ShownDialog::Kind::message_dialog, text, icon, buttons, {}});
    // With no scripted answer, the first offered button is chosen, and OK when no button is
    // offered.
    if (button_answers.empty())
        return buttons.empty() ? DialogButton::ok : buttons.front();
    const DialogButton answer = button_answers.front();
    button_answers.pop_front();
    return answer;
}

std::optional<std::u16string> RecordingDialogs::select_directory(const std::u16string& start) {
    shown.push_back({ShownDialog::Kind::select_directory, start, DialogIcon::none, {}, {}});
    // Both folder dialogs draw from folder_answers, so replies are used in call order across the
    // two kinds; an empty queue or a queued nullopt both mean Cancel.
    if (folder_answers.empty())
        return std::nullopt;
    auto answer = folder_answers.front();
    folder_answers.pop_front();
    return answer;
}

std::optional<std::u16string> RecordingDialogs::browse_for_folder(const FolderBrowse& options) {
    shown.push_back({ShownDialog::Kind::browse_for_folder, options.start, DialogIcon::none, {}, options});
    if (folder_answers.empty())
        return std::nullopt;
    auto answer = folder_answers.front();
    folder_answers.pop_front();
    return answer;
}

}  // namespace movra::ui
