/*
 * Keeps DLL loading to System32: one call narrows the process-wide search, the other loads a named
 * library from there.
 */
#include "platform/win32/system_library.h"

#include "platform/win32/proc_address.h"

namespace movra::win32 {

void restrict_dll_search() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // kernel32 is in every process already: looking it up loads nothing.
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto set_default =
        kernel32 ? proc_address<SetDefaultDllDirectoriesFunction>(kernel32, "SetDefaultDllDirectories")
                 : nullptr;
    // When SetDefaultDllDirectories is missing or fails, the empty directory at least takes the
    // current folder out of the search.
    if (!set_default || !set_default(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

HMODULE load_system_library(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace movra::win32
