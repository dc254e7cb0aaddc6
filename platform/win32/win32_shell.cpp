#include "platform/win32/win32_shell.h"

// <windows.h> stands alone ahead of the other system headers, which need its types.
#include <windows.h>

#include <shellapi.h>

#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace movra {

namespace {

using ShellExecuteFunction = decltype(&ShellExecuteW);

// shell32 comes in when a page is first opened, not at every start: loading it and the libraries it
// needs takes a measurable part of a start under Wine. It then stays for the program's life.
ShellExecuteFunction shell_execute() {
    static const ShellExecuteFunction function = [] {
        const HMODULE shell32 = win32::load_system_library(L"shell32.dll");
        return shell32 ? win32::proc_address<ShellExecuteFunction>(shell32, "ShellExecuteW") : nullptr;
    }();
    return function;
}

}  // namespace

void Win32Shell::open(const std::u16string& target) {
    // Nothing is shown when the page cannot be opened, so neither a missing shell32 nor the result is
    // examined further.
    if (const ShellExecuteFunction execute = shell_execute())
        execute(GetActiveWindow(), L"open", win32::wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace movra
