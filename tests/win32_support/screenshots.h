#pragma once
// Screenshots a test run leaves for a reader to look at, in the folder MOVRA_SCREENSHOT_DIR names.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/screenshot/screenshot.h"

namespace movra::test {

// Saves the window as the screen shows it; nothing when the run names no folder. A failure throws with the
// system's code, from any thread: run_with_user carries it to the test.
inline void save_screenshot(HWND window, const std::wstring& name) {
    if (const wchar_t* folder = _wgetenv(L"MOVRA_SCREENSHOT_DIR"))
        ui::win32::capture_window_png(window, std::wstring(folder) + L"\\" + name);
}

}  // namespace movra::test
