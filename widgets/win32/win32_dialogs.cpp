#include "widgets/win32/win32_dialogs.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide.h"
#include "widgets/form.h"
#include "widgets/win32/folder_dialogs.h"
#include "widgets/win32/handles.h"
#include "widgets/win32/native.h"

namespace movra::ui {
namespace {

using win32::check;
using win32::native_window;

// The form the modal section chose, which the dialog disables while it shows and activates when it goes.
// A dialog opened from within another belongs to that one, the active window; without any form to own it,
// a box belongs to no window.
HWND owner() {
    const ModalSection* section = Application::instance().modal_section();
    if (const Form* form = section ? section->owner() : nullptr)
        if (HWND window = native_window(*form))
            return window;
    return section && section->nested() ? GetActiveWindow() : nullptr;
}

int message_box(const std::u16string& text, UINT type) {
    const std::wstring title = movra::win32::wide(Application::instance().title);
    // In front of every window, so that no box waits unseen behind its owner.
    const int answer =
        MessageBoxW(owner(), movra::win32::wide(text).c_str(), title.c_str(), type | MB_SETFOREGROUND);
    return check(answer, "MessageBoxW");
}

UINT icon_style(DialogIcon icon) {
    switch (icon) {
        case DialogIcon::information:
            return MB_ICONINFORMATION;
        case DialogIcon::warning:
            return MB_ICONWARNING;
        case DialogIcon::error:
            return MB_ICONERROR;
        case DialogIcon::confirmation:
            return MB_ICONQUESTION;
        case DialogIcon::none:
            break;
    }
    return 0;
}

UINT button_style(const std::vector<DialogButton>& buttons) {
    const auto has = [&](DialogButton b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    if (has(DialogButton::yes) || has(DialogButton::no))
        return has(DialogButton::cancel) ? MB_YESNOCANCEL : MB_YESNO;
    return has(DialogButton::cancel) ? MB_OKCANCEL : MB_OK;
}

DialogButton button_of(int answer) {
    switch (answer) {
        case IDYES:
            return DialogButton::yes;
        case IDNO:
            return DialogButton::no;
        case IDCANCEL:
            return DialogButton::cancel;
        default:
            return DialogButton::ok;
    }
}

}  // namespace

void Win32Dialogs::show_message_box(const std::u16string& text) {
    message_box(text, MB_OK);
}

DialogButton Win32Dialogs::show_message_dialog(const std::u16string& text, DialogIcon icon,
                                               const std::vector<DialogButton>& buttons) {
    return button_of(message_box(text, icon_style(icon) | button_style(buttons)));
}

std::optional<std::u16string> Win32Dialogs::show_directory_dialog(const std::u16string& start) {
    const std::wstring title = movra::win32::wide(Application::instance().title);
    if (auto chosen = win32::select_directory(owner(), files_, movra::win32::wide(start), title))
        return movra::win32::from_wide(*chosen);
    return std::nullopt;
}

std::optional<std::u16string> Win32Dialogs::show_folder_browser(const FolderBrowse& options) {
    if (auto chosen = win32::browse_for_folder(owner(), options))
        return movra::win32::from_wide(*chosen);
    return std::nullopt;
}

}  // namespace movra::ui
