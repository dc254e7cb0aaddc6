// A harmless DLL that a test plants beside a program under the name of one the program loads. Loaded
// into a process, it leaves a file beside itself saying so; it never stops the load.
#include <windows.h>

#include "platform/win32/unique_handle.h"

// Unmangled, or the runtime's start-up code would call its own empty DllMain instead.
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 8)
        return TRUE;
    lstrcatW(path, L".loaded");
    // Only the file's being there counts: an empty file, closed when its owner goes.
    const movra::win32::FileHandle marker(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return TRUE;
}
