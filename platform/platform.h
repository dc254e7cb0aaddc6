#pragma once
// What the core needs from the machine, handed around as one bundle.
#include "platform/files.h"
#include "platform/folder_security.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace movra {

struct Platform {
    Registry& registry;
    FileSystem& files;
    SystemFacts& system;
    Random& random;
    Shell& shell;
    FolderSecurity& security;
};

}  // namespace movra
