#pragma once
// The built programs as an administrator starts them, the machine they expect (the host's registry key, its
// database folder, the set-up folder the release is unpacked into), and a user's mouse and keys on their
// windows.
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32_support/win32_test_support.h"

namespace movra::test {

inline const std::wstring setup_folder = L"C:\\setup\\";
inline const std::wstring program_folder = L"C:\\Program Files (x86)\\movra\\";
inline const std::wstring host_key = L"Software\\Halvern\\ZorVEX";
inline const std::wstring installer_title = L"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a";
inline const std::wstring editor_title = L"Movra Praktijkgegevens  v1.0a";

// A folder that may be there already.
inline void make_folder(const std::wstring& path) {
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        fail_with("CreateDirectoryW", GetLastError());
}

// The host installed for the current user, its database folder C:\zorvex holding five database files.
inline void install_host() {
    OwnedKey key;
    check_status(RegCreateKeyExW(HKEY_CURRENT_USER, host_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                 out(key), nullptr),
                 "RegCreateKeyExW(host)");
    make_folder(L"C:\\zorvex");
    for (const wchar_t* name : {L"a.DAT", L"b.DAT", L"c.DAT", L"d.DAT", L"e.DAT"})
        write_raw(std::wstring(L"C:\\zorvex\\") + name, "db");
}

// Takes the host away under both roots (under HKEY_LOCAL_MACHINE an install's registration made its key).
inline void remove_host() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const LSTATUS status = RegDeleteTreeW(root, host_key.c_str());
        if (status != ERROR_FILE_NOT_FOUND)
            check_status(status, "RegDeleteTreeW(host)");
    }
}

// No practice data for either program to load, whatever earlier tests saved or installed: no plug-in
// registration that points elsewhere, and neither data file in the default program folder.
inline void forget_practice_data() {
    remove_plugin_registration();
    for (const wchar_t* name : {L"Movra_koppelapplicatie.ini", L"Movra_users.ini"}) {
        const std::wstring path = program_folder + name;
        if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
            GetLastError() != ERROR_PATH_NOT_FOUND)
            fail_with("DeleteFileW", GetLastError());
    }
}

// The built files, copied from beside this test program into the set-up folder.
inline void stage_setup_folder(std::initializer_list<const wchar_t*> names) {
    make_folder(setup_folder);
    for (const wchar_t* name : names)
        check(CopyFileW((own_folder() + name).c_str(), (setup_folder + name).c_str(), FALSE), "CopyFileW");
}

// A message posted to a window of any process.
inline void post(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    check(PostMessageW(window, message, wparam, lparam), "PostMessageW");
}

// A click as the mouse gives it, in the middle of the window (or at a point of its client area): whatever
// window is there gets it, as the system decides, so a disabled window takes none.
inline void click(HWND window, std::optional<POINT> at = std::nullopt) {
    POINT point{};
    if (at) {
        point = *at;
        check(ClientToScreen(window, &point), "ClientToScreen");
    } else {
        RECT rect;
        check(GetWindowRect(window, &rect), "GetWindowRect");
        point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    const int width = check(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics(SM_CXSCREEN)");
    const int height = check(GetSystemMetrics(SM_CYSCREEN), "GetSystemMetrics(SM_CYSCREEN)");
    INPUT inputs[3]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(point.x, 65535, width - 1);
        input.mi.dy = MulDiv(point.y, 65535, height - 1);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(3, inputs, sizeof(INPUT)) != 3)
        fail_with("SendInput", GetLastError());
}

// Text typed on the keyboard, to whatever has the focus.
inline void type_keys(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text)
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        fail_with("SendInput", GetLastError());
}

// One run of a program: started as a user starts it, and ended by force at the end of the scope when it
// is still running.
class RunningProgram {
  public:
    // `working_folder` empty: this process's own. `arguments` follow the quoted path.
    explicit RunningProgram(const std::wstring& path, const std::wstring& working_folder = {},
                            const std::wstring& arguments = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        PROCESS_INFORMATION info{};
        check(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             working_folder.empty() ? nullptr : working_folder.c_str(), &startup, &info),
              "CreateProcessW");
        process_.reset(info.hProcess);
        thread_.reset(info.hThread);
        id_ = info.dwProcessId;
        thread_id_ = info.dwThreadId;
        if (WaitForInputIdle(process_.get(), 10000) == WAIT_FAILED)
            fail_with("WaitForInputIdle", GetLastError());
    }
    ~RunningProgram() {
        if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            expect_call(TerminateProcess(process_.get(), 1), "TerminateProcess");
            expect_call(WaitForSingleObject(process_.get(), 5000) == WAIT_OBJECT_0, "WaitForSingleObject");
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    DWORD id() const { return id_; }
    HANDLE handle() const { return process_.get(); }
    DWORD thread_id() const { return thread_id_; }

    // The program's visible top-level window with that title, once it shows.
    HWND wait_for_window(const std::wstring& title) const {
        return test::wait_for_window([&] { return find_top_window(id_, {}, title); });
    }
    bool ended(int milliseconds = 10000) const {
        const DWORD waited = WaitForSingleObject(process_.get(), static_cast<DWORD>(milliseconds));
        if (waited == WAIT_FAILED)
            fail_with("WaitForSingleObject", GetLastError());
        return waited == WAIT_OBJECT_0;
    }
    // Closes the window as its close button does and waits for the program's end.
    bool close(HWND window) const {
        post(window, WM_CLOSE);
        return ended();
    }

  private:
    OwnedHandle process_, thread_;
    DWORD id_ = 0, thread_id_ = 0;
};

}  // namespace movra::test
