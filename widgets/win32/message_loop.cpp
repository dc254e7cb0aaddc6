// The message loop, and the keys our forms take before their controls: Enter, then what the dialog manager
// does for a dialog (Tab, arrows, mnemonics, Esc).
#include "widgets/application.h"
#include "widgets/backend.h"
#include "widgets/form.h"
#include "widgets/keyboard.h"
#include "widgets/win32/native.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

// Enter, where the focused control does not keep it for itself: the focused push button, otherwise the
// form's default one. The dialog manager would look the default button up among the form's direct children
// only, and ours sit on panels.
bool press_enter(const MSG& message, HWND root, Form& form) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN)
        return false;
    HWND focus = GetFocus();
    if (!focus || (focus != root && !IsChild(root, focus)))
        return false;
    const LRESULT wants =
        SendMessageW(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return false;
    const NativePeer* focused = NativePeer::of(focus);
    Widget* widget = focused && focused != NativePeer::of(root) ? &focused->widget() : nullptr;
    run_guarded([&] { user_press_enter(form, widget); });
    return true;
}

bool is_dialog_message(MSG& message) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const NativePeer* peer = root ? NativePeer::of(root) : nullptr;
    auto* form = peer ? dynamic_cast<Form*>(&peer->widget()) : nullptr;
    if (!form)
        return false;
    return press_enter(message, root, *form) || IsDialogMessageW(root, &message);
}

}  // namespace

bool handle_keyboard_message(MSG& message) {
    return is_dialog_message(message);
}

}  // namespace movra::ui::win32

namespace movra::ui::backend {

using namespace movra::ui::win32;

int run(Application& application) {
    if (Form* main = application.main_form())
        main->show();
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            throw_last_error("GetMessageW");
        if (is_dialog_message(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void quit() {
    PostQuitMessage(0);
}

}  // namespace movra::ui::backend
