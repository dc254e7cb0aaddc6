#pragma once
// What the Win32 tests need besides the code under test: owned handles, unique names, raw file access and
// running another program. These go straight to the API so that they check the platform layer rather
// than lean on it.
#include <objbase.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace movra::test {

[[noreturn]] inline void fail_with(const std::string& what, unsigned long code) {
    throw std::runtime_error(what + " failed (code " + std::to_string(code) + ")");
}

inline void check_status(LSTATUS status, const std::string& what) {
    if (status != ERROR_SUCCESS) {
        fail_with(what, static_cast<unsigned long>(status));
    }
}

class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    // A destructor cannot report a failed close; tests that care close with reset().
    ~OwnedHandle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE* out() {
        reset();
        return &handle_;
    }
    void reset() {
        const HANDLE handle = std::exchange(handle_, nullptr);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) {
            fail_with("CloseHandle", GetLastError());
        }
    }

  private:
    HANDLE handle_ = nullptr;
};

class OwnedFind {
  public:
    explicit OwnedFind(HANDLE handle) : handle_(handle) {}
    ~OwnedFind() {
        if (valid()) {
            FindClose(handle_);
        }
    }
    OwnedFind(const OwnedFind&) = delete;
    OwnedFind& operator=(const OwnedFind&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

class OwnedKey {
  public:
    OwnedKey() = default;
    ~OwnedKey() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* out() { return &key_; }

  private:
    HKEY key_ = nullptr;
};

// 32 hexadecimal digits of a fresh GUID: a name no earlier run can have left behind.
inline std::wstring unique_name() {
    GUID guid{};
    const HRESULT result = CoCreateGuid(&guid);
    if (FAILED(result)) {
        fail_with("CoCreateGuid", static_cast<unsigned long>(result));
    }
    wchar_t text[33];
    swprintf(text, 33, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2, guid.Data3,
             guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    return text;
}

inline void write_raw(const std::wstring& path, std::string_view bytes) {
    OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.valid()) {
        fail_with("CreateFileW for writing", GetLastError());
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        fail_with("WriteFile", GetLastError());
    }
}

inline std::string read_raw(const std::wstring& path) {
    OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        fail_with("CreateFileW for reading", GetLastError());
    }
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    do {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            fail_with("ReadFile", GetLastError());
        }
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
    if (!CreatePipe(read_end.out(), write_end.out(), &inheritable, 0)) {
        fail_with("CreatePipe", GetLastError());
    }
    // Only the child's end may be inherited, or the pipe would never report its end to us.
    if (!SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0)) {
        fail_with("SetHandleInformation", GetLastError());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end.get();
    startup.hStdError = write_end.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info)) {
        fail_with("CreateProcessW", GetLastError());
    }
    OwnedHandle process(info.hProcess), thread(info.hThread);
    write_end.reset();

    ProcessResult result{};
    char buffer[4096];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr)) {
            // The pipe breaks once the child has exited and closed its end: the normal way for it to end.
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                break;
            }
            fail_with("ReadFile from the child's output", error);
        }
        if (got == 0) {
            break;
        }
        result.output.append(buffer, got);
    }
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) {
        fail_with("WaitForSingleObject", GetLastError());
    }
    if (!GetExitCodeProcess(process.get(), &result.exit_code)) {
        fail_with("GetExitCodeProcess", GetLastError());
    }
    return result;
}

}  // namespace movra::test
