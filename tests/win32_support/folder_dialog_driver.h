#pragma once
// Drives the two folder choosers from outside, as a user would: finds the dialog on the screen, types into
// its name field, walks the shell browser's tree, presses keys and buttons. Works from a second thread of
// the program that shows the dialog, and (except for the tree, whose items live in the other process's
// memory) from another process.
#include <windows.h>

#include <commctrl.h>

#include "tests/win32_support/win32_test_support.h"

#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace movra::test {

struct ClassSearch {
    const wchar_t* wanted;
    bool found = false;
};

inline BOOL CALLBACK match_class(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<ClassSearch*>(data);
    wchar_t name[64] = {};
    search.found = GetClassNameW(child, name, 64) && _wcsicmp(name, search.wanted) == 0;
    return !search.found;
}

// The class name, or none when the window has gone: safe inside the system's callbacks and hooks.
inline std::wstring class_or_empty(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A dialog holding one of these is a chooser, not a message box.
inline bool has_child_of_class(HWND dialog, const wchar_t* wanted) {
    ClassSearch search{wanted};
    EnumChildWindows(dialog, match_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message box is a dialog with its text in the static 0xFFFF and no field, list or tree to fill in.
inline bool is_message_box(HWND dialog) {
    return class_or_empty(dialog) == L"#32770" && GetDlgItem(dialog, 0xFFFF) &&
           !has_child_of_class(dialog, L"Edit") && !has_child_of_class(dialog, L"ListBox") &&
           !has_child_of_class(dialog, WC_TREEVIEWW);
}

struct DialogSearch {
    DWORD process;
    bool (*matches)(HWND);
    HWND found = nullptr;
};

inline BOOL CALLBACK match_dialog(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<DialogSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window) || class_or_empty(window) != L"#32770" ||
        !search.matches(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

// EnumWindows's result says only whether the search stopped early.
inline HWND find_dialog(DWORD process, bool (*matches)(HWND)) {
    DialogSearch search{process, matches};
    EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND wait_for_dialog(DWORD process, bool (*matches)(HWND)) {
    HWND found = nullptr;
    eventually([&] { return (found = find_dialog(process, matches)) != nullptr; });
    return found;
}

// Our program-folder dialog: its caption.
inline bool is_directory_dialog(HWND dialog) {
    return window_text(dialog) == L"Selecteer installatie map";
}

// The shell's browser: a dialog around a tree.
inline bool is_folder_browser(HWND dialog) {
    return has_child_of_class(dialog, WC_TREEVIEWW);
}

inline bool is_chooser(HWND dialog) {
    return is_directory_dialog(dialog) || is_folder_browser(dialog);
}

// Shows a chooser on this thread (`show` returns when it closes) while `drive` uses it from another. A
// chooser that the script left open is cancelled, so that a failing script cannot hang the test; a failed
// call in the script reaches the test on this thread, where GoogleTest can report it.
template <typename Drive, typename Show>
auto run_with_user(Drive drive, Show show) {
    std::exception_ptr failure;
    std::thread user([&] {
        try {
            drive();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!eventually([] { return !find_dialog(GetCurrentProcessId(), is_chooser); }, 3000)) {
            // A chooser that has gone since is no failure; one that stays and takes no Cancel is.
            HWND left = find_dialog(GetCurrentProcessId(), is_chooser);
            if (left && !PostMessageW(left, WM_COMMAND, IDCANCEL, 0) && IsWindow(left) && !failure)
                failure = std::make_exception_ptr(
                    Win32Failure("PostMessageW(IDCANCEL) to a chooser left open failed, error " +
                                 std::to_string(GetLastError())));
        }
    });
    try {
        auto answer = show();
        user.join();
        if (failure)
            std::rethrow_exception(failure);
        return answer;
    } catch (...) {
        if (user.joinable())
            user.join();
        throw;
    }
}

// The ids of the program-folder dialog's controls, as a user finds them by their labels.
enum DirectoryControl { name_field = 101, current_folder = 102, folder_list = 104, drive_list = 106 };

inline void type_into(HWND field, const std::wstring& typed) {
    check(SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str())),
          "SendMessageW(WM_SETTEXT)");
}

inline void press(HWND dialog, int button) {
    check(PostMessageW(check(GetDlgItem(dialog, button), "GetDlgItem"), BM_CLICK, 0, 0),
          "PostMessageW(BM_CLICK)");
}

inline bool gone(HWND dialog) {
    return eventually([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

// The control with the keyboard focus in the dialog's thread.
inline HWND focus_of(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    check(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info), "GetGUIThreadInfo");
    return info.hwndFocus;
}

// Keys as the keyboard gives them, to whatever has the focus.
inline void press_keys(std::vector<WORD> held, WORD key) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD code, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (WORD h : held)
        add(h, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        add(*h, KEYEVENTF_KEYUP);
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        fail_with("SendInput", GetLastError());
}

inline std::vector<std::wstring> list_lines(HWND list) {
    std::vector<std::wstring> lines;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        line.resize(static_cast<std::size_t>(
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()))));
        lines.push_back(line);
    }
    return lines;
}

// The shell browser's tree, read and driven from another thread of the same process.
inline HWND tree_of(HWND browser) {
    return FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
}

inline std::wstring item_text(HWND tree, HTREEITEM item) {
    wchar_t buffer[MAX_PATH] = {};
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = MAX_PATH;
    check(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info)), "SendMessageW(TVM_GETITEMW)");
    return buffer;
}

inline HTREEITEM selected_item(HWND tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The names from the tree's root down to the selected item.
inline std::vector<std::wstring> selected_path(HWND tree) {
    std::vector<std::wstring> names;
    for (HTREEITEM item = selected_item(tree); item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item))))
        names.insert(names.begin(), item_text(tree, item));
    return names;
}

// Opens `parent` and finds its child whose name starts with `name` (the shell may add a drive's label).
inline HTREEITEM child_named(HWND tree, HTREEITEM parent, const std::wstring& name) {
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    HTREEITEM found = nullptr;
    eventually([&] {
        for (auto item = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
             item; item = reinterpret_cast<HTREEITEM>(
                       SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
            if (item_text(tree, item).starts_with(name))
                return (found = item) != nullptr;
        return false;
    });
    return found;
}

// Clicks the tree's way from its root down through `names`, as a user opens folder after folder.
inline bool choose_in_tree(HWND tree, const std::vector<std::wstring>& names) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (const std::wstring& name : names) {
        if (!item || !(item = child_named(tree, item, name)))
            return false;
    }
    check(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)),
          "SendMessageW(TVM_SELECTITEM)");
    return selected_item(tree) == item;
}

}  // namespace movra::test
