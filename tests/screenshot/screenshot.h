#pragma once
// Screenshots of our windows for tests and demonstrations. The window must be visible and on top: its
// pixels come from the screen, because under Wine PrintWindow leaves out the child controls.
#include <windows.h>

#include <string>

namespace movra::ui::win32 {

// Writes the window's screen rectangle to `path` as a PNG file (GDI+'s encoder). Throws WindowError with
// the system's code, or GDI+'s status for the encoding.
void capture_window_png(HWND window, const std::wstring& path);

// The same, reporting failure as false.
bool save_window_png(HWND window, const std::wstring& path) noexcept;

}  // namespace movra::ui::win32
