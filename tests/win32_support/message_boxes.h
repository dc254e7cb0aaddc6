#pragma once
// Answering message boxes so that none can hang a test. A box of this process is answered by a CBT hook
// on the thread that shows it, the moment the box is activated, as Wine's own dialog tests do; a box of
// another process can only be found on the screen, so a poller thread watches for it.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra::test {

struct ShownBox {
    std::wstring title, text;
    std::vector<int> buttons;  // the visible ones
    HICON icon = nullptr;
};

// What a box shows, read on the box's own thread or from another.
inline ShownBox read_box(HWND box) {
    ShownBox shown{window_text(box), window_text(GetDlgItem(box, 0xFFFF)), {}, nullptr};
    // A box is activated before it shows, so a button's own style says whether the user will see it.
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
        if (HWND button = GetDlgItem(box, id); button && (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE))
            shown.buttons.push_back(id);
    shown.icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(box, 0x0440), STM_GETICON, 0, 0));
    return shown;
}

// Answers the message boxes that the constructing thread shows, with IDOK unless told otherwise, and
// remembers what each showed. Boxes nobody expected are answered too, so that a stray error message fails
// a test instead of hanging it. The folder choosers are dialogs too, but the tests drive those
// themselves. Another thread (a script driving a chooser) may set the next answer and take what was
// shown.
class MessageBoxHook {
  public:
    MessageBoxHook()
        : hook_(check(SetWindowsHookExW(WH_CBT, on_cbt, nullptr, GetCurrentThreadId()),
                      "SetWindowsHookExW(WH_CBT)")) {
        current_ = this;
    }
    ~MessageBoxHook() {
        current_ = nullptr;
        for (const std::string& failure : failures_)
            ADD_FAILURE() << failure;
    }
    MessageBoxHook(const MessageBoxHook&) = delete;
    MessageBoxHook& operator=(const MessageBoxHook&) = delete;

    void answer_next_with(int button) {
        const std::lock_guard lock(mutex_);
        answer_ = button;
    }
    std::vector<ShownBox> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(shown_, {});
    }
    // The texts of the boxes answered so far, waiting (and pumping this thread's messages, where the box
    // will show) until there are `count`.
    std::vector<std::wstring> wait_for(std::size_t count, int milliseconds = 10000) {
        std::vector<std::wstring> texts;
        pump_until(
            [&] {
                for (ShownBox& box : take())
                    texts.push_back(std::move(box.text));
                return texts.size() >= count;
            },
            milliseconds);
        return texts;
    }

  private:
    static LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
        if (current_ && code == HCBT_ACTIVATE)
            current_->activated(reinterpret_cast<HWND>(wparam));
        if (current_ && code == HCBT_DESTROYWND)
            current_->answered_.erase(reinterpret_cast<HWND>(wparam));
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    // A box is activated again when a window it covered closes; it is answered once.
    void activated(HWND window) {
        if (!is_message_box(window) || !answered_.insert(window).second)
            return;
        ShownBox shown = read_box(window);
        int button = IDOK;
        {
            const std::lock_guard lock(mutex_);
            shown_.push_back(std::move(shown));
            button = std::exchange(answer_, IDOK);
        }
        // Posted: the box reads it once its modal loop runs.
        if (!PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0))
            failures_.push_back("PostMessageW(WM_COMMAND) to a message box failed, error " +
                                std::to_string(GetLastError()));
    }

    static inline thread_local MessageBoxHook* current_ = nullptr;
    OwnedHook hook_;
    std::set<HWND> answered_;            // this thread only
    std::vector<std::string> failures_;  // this thread only
    std::mutex mutex_;
    std::vector<ShownBox> shown_;
    int answer_ = IDOK;
};

// Answers every message box of another process with `answer` and remembers what each said. A hook cannot
// reach into another process, so a thread looks for the boxes on the screen. Without a window manager Wine
// holds a process's next box back for about two seconds; the poller simply keeps looking.
class MessageBoxPoller {
  public:
    explicit MessageBoxPoller(DWORD process, int answer = IDOK)
        : process_(process), answer_(answer), thread_([this] { watch(); }) {}
    ~MessageBoxPoller() {
        stop_ = true;
        thread_.join();
        // GoogleTest's assertions belong on the test's thread.
        for (const std::string& failure : failures_)
            ADD_FAILURE() << failure;
    }
    MessageBoxPoller(const MessageBoxPoller&) = delete;
    MessageBoxPoller& operator=(const MessageBoxPoller&) = delete;

    std::vector<std::wstring> texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }
    // Waits until `count` boxes have been answered.
    bool wait_for(std::size_t count, int milliseconds = 10000) {
        return pump_until([&] { return texts().size() >= count; }, milliseconds);
    }

  private:
    void watch() {
        while (!stop_) {
            if (HWND box = find_dialog(process_, is_message_box)) {
                const std::wstring text = window_text(GetDlgItem(box, 0xFFFF));
                const bool posted = PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED), 0);
                const DWORD error = GetLastError();
                {
                    const std::lock_guard lock(mutex_);
                    texts_.push_back(text);
                    if (!posted)
                        failures_.push_back(
                            "PostMessageW(WM_COMMAND) to another process's message box failed, "
                            "error " +
                            std::to_string(error));
                }
                // Until it has gone, the same box must not be answered twice.
                for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i)
                    Sleep(10);
            }
            Sleep(20);
        }
    }

    DWORD process_;
    int answer_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::vector<std::string> failures_;
    std::thread thread_;
};

}  // namespace movra::test
