#pragma once
// Driving real windows under Wine: pumping messages, answering message boxes from a watcher thread, and
// finding controls the way a user finds them, by class and text.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/win32_ui/folder_dialog_driver.h"

namespace movra::testing {

// Takes away the link application's plug-in registration (HKEY_LOCAL_MACHINE in this 32-bit program's
// view, and HKEY_CURRENT_USER), so that the installer starts at the default program folder.
inline void remove_plugin_registration() {
    const wchar_t* key = L"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const LSTATUS status = RegDeleteTreeW(root, key);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            ADD_FAILURE() << "RegDeleteTreeW: " << status;
    }
}

// Runs the calling thread's message loop for a while, so that posted and sent messages arrive.
inline void pump(int milliseconds = 100) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < until);
}

// The folder this test program runs from, where the build puts the programs under test too.
inline std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

inline std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Another process's edit control: WM_GETTEXT is marshalled by the system.
inline std::wstring control_text(HWND window) {
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

inline std::wstring class_of(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

struct ChildSearch {
    std::wstring class_name;
    std::wstring text;
    HWND found = nullptr;
};

inline BOOL CALLBACK match_child(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ChildSearch*>(data);
    if (_wcsicmp(class_of(window).c_str(), search.class_name.c_str()) == 0 && control_text(window) == search.text) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of `parent` of that class showing that text.
inline HWND find_control(HWND parent, const std::wstring& class_name, const std::wstring& text) {
    ChildSearch search{class_name, text};
    EnumChildWindows(parent, match_child, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct TopSearch {
    DWORD process;
    std::wstring class_name;
    std::wstring title;  // empty: any
    HWND found = nullptr;
};

inline BOOL CALLBACK match_top(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TopSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window)) return TRUE;
    if (!search.class_name.empty() && class_of(window) != search.class_name) return TRUE;
    if (!search.title.empty() && window_text(window) != search.title) return TRUE;
    search.found = window;
    return FALSE;
}

inline HWND find_top_window(DWORD process, const std::wstring& class_name, const std::wstring& title = {}) {
    TopSearch search{process, class_name, title};
    EnumWindows(match_top, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits, pumping this thread's messages, until `find` gives a window or the time is up.
template <typename Find>
HWND wait_for_window(Find find, int milliseconds = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (HWND window = find()) return window;
        pump(20);
    }
    return nullptr;
}

// Answers every message box of one process with `answer` and remembers what each said. Runs on its own
// thread, so that a handler inside a modal loop on the tested thread can be released.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(DWORD process = GetCurrentProcessId(), int answer = IDOK)
        : process_(process), answer_(answer), thread_([this] { watch(); }) {}
    ~MessageBoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<std::wstring> texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    // Waits until `count` boxes have been answered.
    bool wait_for(std::size_t count, int milliseconds = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            if (texts().size() >= count) return true;
            pump(20);
        }
        return false;
    }

private:
    void watch() {
        while (!stop_) {
            // The folder choosers are dialogs too; the tests drive those themselves.
            if (HWND box = dialog_test::find_dialog(process_, dialog_test::is_message_box)) {
                // The message text is the static control with the id 0xFFFF.
                const std::wstring text = control_text(GetDlgItem(box, 0xFFFF));
                {
                    std::lock_guard lock(mutex_);
                    texts_.push_back(text);
                }
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED), 0);
                // Until it has gone, the same box must not be answered twice.
                for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(10);
            }
            Sleep(20);
        }
    }

    DWORD process_;
    int answer_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

}  // namespace movra::testing
