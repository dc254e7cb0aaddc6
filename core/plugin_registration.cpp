/*
 * Registers the link application as a plug-in under one registry root. The key formed from sleutel
 * and subsleutel gets five values, and its Actions subkey gets action subkeys 1, 2 and 3, each
 * filled by write_action.
 */
#include "core/plugin_registration.h"

#include "platform/errors.h"

namespace movra {
namespace {

// Context and Function both take the action's number, so action 2 writes 2 to each; Name and
// Paramaction are the same for every action.
void write_action(RegKey& key, std::uint32_t number, const InstallContext& context) {
    key.write_dword(u"Context", number);
    key.write_dword(u"Function", number);
    key.write_text(u"Name", context.naamapp, RegType::sz);
    key.write_text(u"Paramaction", plugin_paramaction, RegType::sz);
}

}  // namespace

bool write_plugin_key(Registry& registry, RegRoot root, const InstallContext& context,
                      const std::function<void()>& key_open) {
    const std::u16string plugin_key = context.sleutel + context.subsleutel;
    std::unique_ptr<RegKey> current;
    try {
        current = registry.create_key(root, plugin_key);
    } catch (const RegistryError&) {
        // Only a failure to create the plug-in key is reported as false; any later write failure
        // propagates as an exception.
        return false;
    }
    if (key_open)
        key_open();

    current->write_text(u"Command", u"\"" + context.commandpad + u"\"", RegType::sz);
    current->write_text(u"Icon", context.iconpad, RegType::sz);
    current->write_text(u"Id", context.idapp, RegType::expand_sz);
    current->write_text(u"Name", context.naamapp, RegType::expand_sz);
    current->write_text(u"Checksum", context.checksum, RegType::sz);

    // One key open at a time: each opening replaces, and so closes, the one before.
    current = current->create_subkey(u"Actions");
    current = current->create_subkey(u"1");
    write_action(*current, 1, context);
    current.reset();

    for (std::uint32_t number : {2u, 3u}) {
        // No separator is inserted before Actions, so this reaches the key created above only when
        // plugin_key already ends in one.
        current = registry.open_key(root, plugin_key + u"Actions", RegAccess::write);
        current = current->create_subkey(number == 2 ? u"2" : u"3");
        write_action(*current, number, context);
        current.reset();
    }
    return true;
}

}  // namespace movra
