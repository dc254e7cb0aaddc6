/*
 * Each show_ call records the dialog, runs the test's while_shown hook and then takes its answer
 * from the front of the matching queue. When the queue is empty, a message dialog answers its
 * first button and a folder dialog answers no folder. messages() filters the record down to plain
 * message boxes, so tests can compare just the informational texts.
 */
#include "tests/doubles/recording_dialogs.h"

namespace movra::ui {

std::vector<std::u16string> RecordingDialogs::messages() const {
    std::vector<std::u16string> texts;
    // Only plain message boxes are kept; message dialogs with buttons and both folder dialogs are
    // skipped even though they carry text.
    for (const auto& dialog : shown)
        if (dialog.kind == ShownDialog::Kind::message)
            texts.push_back(dialog.text);
    return texts;
}

void RecordingDialogs::record(ShownDialog dialog) {
    // The dialog is stored before the hook runs, so a hook that opens another dialog sees this one
    // already in shown, in the order they appeared.
    shown.push_back(dialog);
    // A copy: the user's doing may replace the handler or open another dialog.
    if (const auto user = while_shown)
        user(dialog);
}

// Both folder dialogs draw from this one queue, so scripted answers are used in the order the
// dialogs appear, whatever their kind. An empty queue gives nullopt, which callers get as a
// cancelled dialog.
std::optional<std::u16string> RecordingDialogs::folder_answer() {
    if (folder_answers.empty())
        return std::nullopt;
    auto answer = folder_answers.front();
    folder_answers.pop_front();
    return answer;
}

void RecordingDialogs::show_message_box(const std::u16string& text) {
    record({ShownDialog::Kind::message, text, DialogIcon::none, {DialogButton::ok}, {}});
}

DialogButton RecordingDialogs::show_message_dialog(const std::u16string& text, DialogIcon icon,
                                                   const std::vector<DialogButton>& buttons) {
    // Recording comes first, so while_shown runs before the scripted answer is taken from the
    // queue.
    record({ShownDialog::Kind::message_dialog, text, icon, buttons, {}});
    // With no scripted answer the first offered button is returned: for {ok, cancel} that is ok,
    // and an empty button list also gives ok.
    if (button_answers.empty())
        return buttons.empty() ? DialogButton::ok : buttons.front();
    const DialogButton answer = button_answers.front();
    button_answers.pop_front();
    return answer;
}

std::optional<std::u16string> RecordingDialogs::show_directory_dialog(const std::u16string& start) {
    record({ShownDialog::Kind::select_directory, start, DialogIcon::none, {}, {}});
    return folder_answer();
}

std::optional<std::u16string> RecordingDialogs::show_folder_browser(const FolderBrowse& options) {
    record({ShownDialog::Kind::browse_for_folder, options.start, DialogIcon::none, {}, options});
    return folder_answer();
}

}  // namespace movra::ui
