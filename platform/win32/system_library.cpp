#include "platform/win32/system_library.h"

#include <string>

#include "platform/win32/proc_address.h"

namespace movra::win32 {

void restrict_dll_search() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // kernel32 is in every process already: looking it up loads nothing.
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto set_default =
        kernel32 ? proc_address<SetDefaultDllDirectoriesFunction>(kernel32, "SetDefaultDllDirectories")
                 : nullptr;
    if (!set_default || !set_default(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

HMODULE load_system_library(const wchar_t* name) {
    if (const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    return LoadLibraryExW((std::wstring(folder, length) + L"\\" + name).c_str(), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace movra::win32
