#pragma once
// Entry points looked up at run time: those a supported Windows may lack, and those of libraries loaded
// only when first needed.
#include <windows.h>

namespace movra::win32 {

// The entry point `name` of `module` as the function type it has; null when the module lacks it (the
// system's code is then ERROR_PROC_NOT_FOUND).
template <typename Function>
Function proc_address(HMODULE module, const char* name) {
    // Through a generic function pointer: FARPROC's own type does not convert without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace movra::win32
