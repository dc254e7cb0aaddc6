#include "widgets/win32/dpi.h"

#include "platform/win32/proc_address.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Windows 7 and 8 lack GetDpiForWindow: linking it would stop the programs from starting there, so it is
// looked up once, and a missing entry point (ERROR_PROC_NOT_FOUND) means the fallback.
GetDpiForWindowFunction get_dpi_for_window() {
    static const GetDpiForWindowFunction function = [] {
        const HMODULE user32 = check(GetModuleHandleW(L"user32.dll"), "GetModuleHandleW(user32.dll)");
        return movra::win32::proc_address<GetDpiForWindowFunction>(user32, "GetDpiForWindow");
    }();
    return function;
}

}  // namespace

Dpi device_context_dpi(HWND window) {
    const WindowDc dc(window);
    // GetDeviceCaps sets no error code; a zero would still name the call that failed.
    SetLastError(ERROR_SUCCESS);
    return Dpi(check(GetDeviceCaps(dc.get(), LOGPIXELSY), "GetDeviceCaps(LOGPIXELSY)"));
}

Dpi window_dpi(HWND window) {
    if (const GetDpiForWindowFunction function = get_dpi_for_window())
        return Dpi(static_cast<int>(check(function(window), "GetDpiForWindow")));
    return device_context_dpi(window);
}

Dpi system_dpi() {
    return device_context_dpi(nullptr);
}

}  // namespace movra::ui::win32
