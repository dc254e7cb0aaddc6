#pragma once
// The machine as a Windows program sees it: the Win32 implementations, owned together, as one Platform.
#include "platform/platform.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_folder_security.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"

namespace movra {

struct Win32Platform {
    Win32Registry registry;
    Win32FileSystem files;
    Win32System system;
    Win32Shell shell;
    Win32FolderSecurity security;
    // The program's one generator, seeded from the clock on first use.
    Platform platform{registry, files, system, program_random(), shell, security};
};

}  // namespace movra
