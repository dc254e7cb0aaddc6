#pragma once
// What every Win32 test needs besides the code under test: checked calls, owned handles, this thread's
// message pump, reading windows back and finding them as a user does, waiting for them, raw files and
// running another program. These go straight to the API so that they check the code rather than lean on
// it, and every call that can fail is checked: a failure names the call and the code GetLastError gave.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace movra::test {

// A failed call of the system in the tests' own support: the test stops with the call and its code.
class Win32Failure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail_with(std::string_view call, unsigned long code) {
    throw Win32Failure(std::string(call) + " failed, error " + std::to_string(code));
}

// For calls whose failure shows as a false, null or zero result and whose code GetLastError gives.
template <typename T>
T check(T result, std::string_view call) {
    if (!result)
        fail_with(call, GetLastError());
    return result;
}

// For the registry's calls, which return their code.
inline void check_status(LSTATUS status, std::string_view call) {
    if (status != ERROR_SUCCESS)
        fail_with(call, static_cast<unsigned long>(status));
}

// Where no exception may leave (a destructor, a callback of the system): the failure is recorded and the
// test goes on.
inline void expect_call(bool succeeded, std::string_view call) {
    if (!succeeded)
        ADD_FAILURE() << call << " failed, error " << GetLastError();
}

// A handle the tests own gives itself back checked: a close that fails is a test failure, since nothing
// else would notice it.
template <typename Traits>
struct CheckedClose : Traits {
    static DWORD close(auto handle) {
        const DWORD code = Traits::close(handle);
        if (code != 0)
            ADD_FAILURE() << Traits::call << " failed, error " << code;
        return code;
    }
};

template <typename Handle, typename Traits>
using Owned = win32::UniqueHandle<Handle, CheckedClose<Traits>>;
using OwnedHandle = Owned<HANDLE, win32::KernelTraits>;
using OwnedFind = Owned<HANDLE, win32::FindTraits>;
using OwnedKey = Owned<HKEY, win32::KeyTraits>;
using OwnedHook = Owned<HHOOK, win32::HookTraits>;
using OwnedModule = Owned<HMODULE, win32::ModuleTraits>;
using OwnedSid = Owned<PSID, win32::AllocatedSidTraits>;
using OwnedBitmap = Owned<HBITMAP, win32::GdiTraits<HBITMAP>>;
using OwnedIcon = Owned<HICON, win32::IconTraits>;
using OwnedDc = Owned<HDC, win32::DcTraits>;
template <typename Pointer>
using OwnedLocal = Owned<Pointer, win32::LocalMemoryTraits<Pointer>>;

// The calls that open files and searches give INVALID_HANDLE_VALUE on failure; their owners hold null.
inline HANDLE opened(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// Hands a call's out-parameter to its owner once the call has returned: RegOpenKeyExW(..., out(key)).
template <typename Handle, typename Traits>
class Receiver {
  public:
    explicit Receiver(win32::UniqueHandle<Handle, Traits>& owner) : owner_(owner) {}
    ~Receiver() {
        if (received_)
            owner_.reset(received_);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    operator Handle*() { return &received_; }

  private:
    win32::UniqueHandle<Handle, Traits>& owner_;
    Handle received_ = nullptr;
};

template <typename Handle, typename Traits>
Receiver<Handle, Traits> out(win32::UniqueHandle<Handle, Traits>& owner) {
    owner.reset();
    return Receiver<Handle, Traits>(owner);
}

// ---------------------------------------------------------------------------------------------------------
// Windows.

// Runs this thread's message loop for a while, so that posted and sent messages, painting, focus changes
// and notifications arrive. `handled_first` sees each message before it is dispatched and keeps it when it
// returns true, as a program's loop lets its keyboard navigation go first.
template <typename HandledFirst>
void pump(int milliseconds, HandledFirst handled_first) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (handled_first(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < until);
}

inline void pump(int milliseconds = 100) {
    pump(milliseconds, [](MSG&) { return false; });
}

// A window's text through WM_GETTEXT: the same for a window of this thread, of another thread (whose
// dialog may sit in a modal loop) and of another process, where the system carries the text across.
inline std::wstring window_text(HWND window) {
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

inline std::wstring class_of(HWND window) {
    wchar_t name[128] = {};
    check(GetClassNameW(window, name, 128), "GetClassNameW");
    return name;
}

// Waits for `condition` without pumping: for windows of another thread or another process.
template <typename Condition>
bool eventually(Condition condition, int milliseconds = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        Sleep(10);
    }
    return condition();
}

// Waits, pumping this thread's messages, until `condition` holds or the time is up.
template <typename Condition>
bool pump_until(Condition condition, int milliseconds = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        pump(20);
    }
    return condition();
}

// Waits, pumping this thread's messages, until `find` gives a window or the time is up.
template <typename Find>
HWND wait_for_window(Find find, int milliseconds = 10000) {
    HWND found = nullptr;
    pump_until([&] { return (found = find()) != nullptr; }, milliseconds);
    return found;
}

// An in-place edit of the user grid's cell at the grid's client point (x, y), as a user makes it: a click on
// the cell, F2, the text, Enter. The grid may belong to another process.
inline void edit_grid_cell(HWND grid, int x, int y, const wchar_t* text) {
    check(PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)), "PostMessageW(WM_LBUTTONDOWN)");
    check(PostMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y)), "PostMessageW(WM_LBUTTONUP)");
    check(PostMessageW(grid, WM_KEYDOWN, VK_F2, 0), "PostMessageW(WM_KEYDOWN F2)");
    HWND editor = wait_for_window([&] { return FindWindowExW(grid, nullptr, L"Edit", nullptr); });
    ASSERT_TRUE(editor) << "no in-place editor";
    check(SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)), "SendMessageW(WM_SETTEXT)");
    check(PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0), "PostMessageW(WM_KEYDOWN Enter)");
    pump(200);
}

struct ChildSearch {
    std::wstring class_name;
    std::wstring text;
    HWND found = nullptr;
};

inline BOOL CALLBACK match_child(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ChildSearch*>(data);
    wchar_t name[128] = {};
    if (!GetClassNameW(window, name, 128))
        return TRUE;  // gone while we looked
    if (_wcsicmp(name, search.class_name.c_str()) == 0 && window_text(window) == search.text) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of `parent` of that class showing that text. EnumChildWindows's result says only
// whether the search stopped early, so it is no failure to check.
inline HWND find_control(HWND parent, const std::wstring& class_name, const std::wstring& text) {
    ChildSearch search{class_name, text};
    EnumChildWindows(parent, match_child, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline BOOL CALLBACK collect_child(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Every descendant of `parent`, in the system's order.
inline std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&children));
    return children;
}

struct TopSearch {
    DWORD process;
    std::wstring class_name;  // empty: any
    std::wstring title;       // empty: any
    HWND found = nullptr;
};

inline BOOL CALLBACK match_top(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TopSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window))
        return TRUE;
    wchar_t name[128] = {};
    if (!GetClassNameW(window, name, 128))
        return TRUE;  // gone while we looked
    if (!search.class_name.empty() && name != search.class_name)
        return TRUE;
    if (!search.title.empty() && window_text(window) != search.title)
        return TRUE;
    search.found = window;
    return FALSE;
}

// A visible top-level window of that process. EnumWindows's result says only whether the search stopped
// early.
inline HWND find_top_window(DWORD process, const std::wstring& class_name, const std::wstring& title = {}) {
    TopSearch search{process, class_name, title};
    EnumWindows(match_top, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// ---------------------------------------------------------------------------------------------------------
// Files, the registry and other programs.

// The folder this test program runs from, where the build puts the programs under test too.
inline std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = check(GetModuleFileNameW(nullptr, path, MAX_PATH), "GetModuleFileNameW");
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

// Takes away the link application's plug-in registration (HKEY_LOCAL_MACHINE in this 32-bit program's
// view, and HKEY_CURRENT_USER), so that the installer starts at the default program folder.
inline void remove_plugin_registration() {
    const wchar_t* key = L"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const LSTATUS status = RegDeleteTreeW(root, key);
        if (status != ERROR_FILE_NOT_FOUND)
            check_status(status, "RegDeleteTreeW");
    }
}

// 32 hexadecimal digits of a fresh GUID: a name no earlier run can have left behind.
inline std::wstring unique_name() {
    GUID guid{};
    const HRESULT result = CoCreateGuid(&guid);
    if (FAILED(result))
        fail_with("CoCreateGuid", static_cast<unsigned long>(result));
    wchar_t text[33];
    swprintf(text, 33, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2, guid.Data3,
             guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    return text;
}

inline void write_raw(const std::wstring& path, std::string_view bytes) {
    OwnedHandle file(
        check(opened(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)),
              "CreateFileW for writing"));
    DWORD written = 0;
    check(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
          "WriteFile");
    if (written != bytes.size())
        fail_with("WriteFile (short)", ERROR_WRITE_FAULT);
}

inline std::string read_raw(const std::wstring& path) {
    OwnedHandle file(check(opened(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr)),
                           "CreateFileW for reading"));
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    do {
        check(ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr), "ReadFile");
        bytes.append(buffer, got);
    } while (got != 0);
    return bytes;
}

struct ProcessResult {
    DWORD exit_code;
    std::string output;  // standard output and standard error together
};

// Runs a program to its end and collects what it prints.
inline ProcessResult run_process(std::wstring command_line) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    OwnedHandle read_end, write_end;
    check(CreatePipe(out(read_end), out(write_end), &inheritable, 0), "CreatePipe");
    // Only the child's end may be inherited, or the pipe would never report its end to us.
    check(SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0), "SetHandleInformation");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end.get();
    startup.hStdError = write_end.get();
    PROCESS_INFORMATION info{};
    check(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         nullptr, &startup, &info),
          "CreateProcessW");
    OwnedHandle process(info.hProcess), thread(info.hThread);
    write_end.reset();

    ProcessResult result{};
    char buffer[4096];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr)) {
            // The pipe breaks once the child has exited and closed its end: the normal way for it to end.
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE)
                break;
            fail_with("ReadFile from the child's output", error);
        }
        if (got == 0)
            break;
        result.output.append(buffer, got);
    }
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0)
        fail_with("WaitForSingleObject", GetLastError());
    check(GetExitCodeProcess(process.get(), &result.exit_code), "GetExitCodeProcess");
    return result;
}

}  // namespace movra::test
