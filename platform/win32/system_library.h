#pragma once
// Both programs run elevated, often started from a folder others can write to (Downloads). A DLL is
// therefore only ever taken from System32, never found by its bare name beside the program or on PATH.
#include <windows.h>

namespace movra::win32 {

// The entry points' first call: from here on the process's own loads, and those of the libraries it
// loads, search System32 only. SetDefaultDllDirectories where the system has it, otherwise
// SetDllDirectoryW(L"") takes the program's current folder out of the search.
void restrict_dll_search();

// The library `name` (a file name, e.g. L"riched20.dll") from System32 only, its own dependencies too;
// null with the system's code in GetLastError when it cannot be loaded. There is no fallback to a full
// path: the older search such a load uses still walks PATH for the dependencies. Windows 7 therefore needs
// its update KB2533623, which brought LOAD_LIBRARY_SEARCH_SYSTEM32.
HMODULE load_system_library(const wchar_t* name);

}  // namespace movra::win32
