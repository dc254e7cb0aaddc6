// How our windows reach their peers: our own class's procedure, and the system controls subclassed through
// their window procedure, found by window in a registry of the process.
#include <utility>
#include <vector>

#include "platform/win32/wide.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

// Each of our windows and its peer, kept in the process: Wine answers GetPropW and the common controls'
// subclass lookups with a round trip to its server, on every message. `peer` is null once the peer has
// let go of a window that still carries our procedure; `control_proc` is the system control's own.
struct Hook {
    NativePeer* peer;
    WNDPROC control_proc;
};

class Hooks {
  public:
    Hook* find(HWND window) {
        for (auto& [hooked, hook] : all_)
            if (hooked == window)
                return &hook;
        return nullptr;
    }
    void set(HWND window, Hook hook) {
        if (Hook* existing = find(window))
            *existing = hook;
        else
            all_.emplace_back(window, hook);
    }
    void erase(HWND window) {
        std::erase_if(all_, [window](const auto& entry) { return entry.first == window; });
    }

  private:
    // A program's few dozen windows: searching them one by one is as quick as hashing, and smaller.
    std::vector<std::pair<HWND, Hook>> all_;
};

Hooks& hooks() {
    static Hooks all;
    return all;
}

}  // namespace

NativePeer* NativePeer::of(HWND window) {
    if (!window)
        return nullptr;
    const Hook* hook = hooks().find(window);
    return hook ? hook->peer : nullptr;
}

void NativePeer::create_window(const CreateArgs& args, const Rect& rect, HMENU menu) {
    own_class_ = args.own_class;
    // The text goes in with the window: a WM_SETTEXT afterwards would be one more round of messages.
    const std::wstring text = mirrors_text() ? movra::win32::wide(widget_.text()) : std::wstring();
    HWND window = CreateWindowExW(args.ex_style, args.class_name, text.c_str(), args.style, rect.left,
                                  rect.top, rect.width, rect.height, args.parent, menu, instance(),
                                  args.own_class ? this : nullptr);
    check(window, "CreateWindowExW");
    if (args.own_class)
        return;  // WM_NCCREATE has hooked it up already
    window_.reset(window);
    // Subclassed through its window procedure rather than with SetWindowSubclass, whose bookkeeping is a
    // window property that Wine looks up in its server on every message.
    control_proc_ = reinterpret_cast<WNDPROC>(
        check(GetWindowLongPtrW(window, GWLP_WNDPROC), "GetWindowLongPtrW(GWLP_WNDPROC)"));
    hooks().set(window, {this, control_proc_});
    if (!SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativePeer::control_proc))) {
        hooks().erase(window);
        throw_last_error("SetWindowLongPtrW(GWLP_WNDPROC)");
    }
}

LRESULT CALLBACK NativePeer::own_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    NativePeer* peer = nullptr;
    if (message == WM_NCCREATE) {
        peer = static_cast<NativePeer*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (peer) {
            peer->window_.reset(window);
            hooks().set(window, {peer, nullptr});
        }
    } else {
        peer = of(window);
    }
    if (!peer)
        return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        peer->forget_window();
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return peer->handle(message, wparam, lparam);
}

LRESULT CALLBACK NativePeer::control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const Hook* found = hooks().find(window);
    if (!found)
        return DefWindowProcW(window, message, wparam, lparam);  // never hooked: nothing better to call
    const Hook hook = *found;
    if (message == WM_NCDESTROY) {
        if (hook.peer)
            hook.peer->forget_window();
        hooks().erase(window);
        return CallWindowProcW(hook.control_proc, window, message, wparam, lparam);
    }
    if (!hook.peer)
        return CallWindowProcW(hook.control_proc, window, message, wparam, lparam);
    return hook.peer->handle(message, wparam, lparam);
}

void NativePeer::unhook() {
    HWND window = hwnd();
    Hook* found = hooks().find(window);
    if (!found)
        return;
    if (own_class_) {
        hooks().erase(window);  // our own procedure then finds no peer and does what DefWindowProcW does
        return;
    }
    // Another subclass (a tooltip's) may have come over ours since: taking ours out from under it would
    // cut it off, so the window keeps our procedure and passes everything straight to the control.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&NativePeer::control_proc) &&
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_proc_)))
        hooks().erase(window);
    else
        found->peer = nullptr;
}

void NativePeer::forget_window() {
    remove_tool();
    tooltips_.reset();
    if (own_class_)
        hooks().erase(hwnd());
    window_.release();
}

}  // namespace movra::ui::win32
