#pragma once
// The link application as a toolbar plug-in of the host: five values in the plug-in key and the
// numbered action subkeys, written the same under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
#include <functional>
#include <string>

#include "core/install_context.h"
#include "platform/registry.h"

namespace movra {

// The parameter line of every action; the host expands the $(...) placeholders.
inline constexpr std::u16string_view plugin_paramaction =
    u"-startdelay=1500 -startdelaytype=non-blocking -entity=$(ENtity) -context=$(context) "
    u"-dummy=\"$(databasepath)\"";

// False, with nothing written, when the plug-in key cannot be created or opened under `root`. A value or
// action subkey that cannot be written throws RegistryError; what was written before it stays.
// `key_open` runs as soon as the plug-in key is open.
bool write_plugin_key(Registry& registry, RegRoot root, const InstallContext& context,
                      const std::function<void()>& key_open = {});

}  // namespace movra
