#include "platform/win32/win32_shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide.h"

namespace movra {

void Win32Shell::open(const std::u16string& target) {
    // Nothing is shown when the page cannot be opened, so the result is not examined.
    ShellExecuteW(GetActiveWindow(), L"open", win32::wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace movra
