/*
 * Checks how write_plugin_key lays out the plug-in key in a fake registry under the current-user
 * and local-machine roots. Each test starts from FakePlatform with the program files registered
 * and an installer context. It writes the key and then either reads values back by name, type and
 * raw bytes or compares the registry's journal of create, open, set and close calls. The cases
 * cover a first write, a rewrite over a key that holds extra values and subkeys, and refusals at
 * the plug-in key, at one value and at one action subkey.
 */
#include "core/plugin_registration.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/fake/fake_platform.h"

namespace movra {
namespace {

constexpr std::u16string_view plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\";
// The raw type numbers stored in each value's raw_type: plain string, expandable string and 32-bit
// number.
constexpr std::uint32_t reg_sz = 1, reg_expand_sz = 2, reg_dword = 4;

struct Expected {
    std::u16string name;
    std::uint32_t type;
    std::u16string text;   // for strings
    std::uint32_t number;  // for DWORDs
};

class PluginRegistration : public ::testing::Test, protected FakePlatform {
  protected:
    InstallContext context;

    void SetUp() override {
        register_program_files();
        set_install_context(context, platform, ProgramKind::installer);
    }

    // Compares the values of one key in their stored order, so the expected list fixes the order
    // as well as the content.
    void expect_values(RegRoot root, std::u16string_view path, const std::vector<Expected>& expected) {
        const auto values = registry.values(root, path);
        // ASSERT inside a helper only returns from the helper, so the calling test carries on
        // after a size mismatch.
        ASSERT_EQ(values.size(), expected.size()) << std::string(path.begin(), path.end());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(std::string(expected[i].name.begin(), expected[i].name.end()));
            EXPECT_EQ(values[i].name, expected[i].name);
            EXPECT_EQ(values[i].raw_type, expected[i].type);
            if (expected[i].type == reg_dword) {
                // Numbers below 256 are expected as four little-endian bytes, low byte first: 3
                // becomes {3, 0, 0, 0}.
                EXPECT_EQ(values[i].data, (std::vector<std::uint8_t>{
                                              static_cast<std::uint8_t>(expected[i].number), 0, 0, 0}));
            } else {
                // Strings are stored as UTF-16 with the terminating NUL, so a five-character name
                // takes 2 * (5 + 1) = 12 bytes.
                EXPECT_EQ(values[i].data.size(), 2 * (expected[i].text.size() + 1)) << "NUL counted";
                EXPECT_EQ(registry_string_from_bytes(values[i].data), expected[i].text);
            }
        }
    }

    // Expects the five values of the plug-in key with the command in quotes, and three action
    // subkeys whose Context and Function both equal the subkey's own number.
    void expect_complete_layout(RegRoot root, const std::u16string& command) {
        expect_values(root, plugin_key,
                      {{u"Command", reg_sz, u"\"" + command + u"\"", 0},
                       {u"Icon", reg_sz, context.iconpad, 0},
                       {u"Id", reg_expand_sz, u"Q7RW2KX4MTB9PLC3HV", 0},
                       {u"Name", reg_expand_sz, u"Movra", 0},
                       {u"Checksum", reg_sz, u"C4E1A7093B6D2F58E0A9147BC3D6F2081E5B9A74", 0}});
        for (std::uint32_t n : {1u, 2u, 3u}) {
            // n runs from 1 to 3, so adding it to '0' gives a one-digit subkey name.
            const std::u16string action = std::u16string(plugin_key) + u"Actions\\" + char16_t(u'0' + n);
            expect_values(root, action,
                          {{u"Context", reg_dword, u"", n},
                           {u"Function", reg_dword, u"", n},
                           {u"Name", reg_sz, u"Movra", 0},
                           {u"Paramaction", reg_sz, std::u16string(plugin_paramaction), 0}});
        }
    }
};

TEST_F(PluginRegistration, ParamactionIsTheFixed108CharacterLine) {
    EXPECT_EQ(plugin_paramaction.size(), 108u);
    EXPECT_TRUE(plugin_paramaction.ends_with(u"-dummy=\"$(databasepath)\""));
}

TEST_F(PluginRegistration, FirstInstallWritesTheWholeLayoutUnderBothRoots) {
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine}) {
        EXPECT_TRUE(write_plugin_key(registry, root, context));
        // The expected command lies in the movra folder under Program Files (x86).
        expect_complete_layout(root, u"C:\\Program Files (x86)\\movra\\Movra_zorvex_koppelapplicatie.exe");
        EXPECT_EQ(registry.subkeys(root, std::u16string(plugin_key) + u"Actions"),
                  (std::vector<std::u16string>{u"1", u"2", u"3"}));
    }
}

TEST_F(PluginRegistration, KeysAreOpenedOneAtATimeInOrder) {
    // The callback records how many journal entries exist when it runs, which shows at what point
    // the caller is told that the key was opened.
    int opened_at = -1;
    registry.clear_journal();
    write_plugin_key(registry, RegRoot::current_user, context,
                     [&] { opened_at = static_cast<int>(registry.journal().size()); });
    // One entry, the create of the plug-in key, means the callback runs before any value is
    // written.
    EXPECT_EQ(opened_at, 1) << "right after the plug-in key was created";
    const std::string key = "HKCU\\Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
    // Over these entries each key is closed only after its child has been created, and Actions is
    // reopened for writing before each further action subkey, so at most two keys are open at
    // once.
    const std::vector<std::string> expected = {
        "create " + key,
        "sz Command in " + key,
        "sz Icon in " + key,
        "expand_sz Id in " + key,
        "expand_sz Name in " + key,
        "sz Checksum in " + key,
        "create " + key + "\\Actions",
        "close " + key,
        "create " + key + "\\Actions\\1",
        "close " + key + "\\Actions",
        "dword Context in " + key + "\\Actions\\1",
        "dword Function in " + key + "\\Actions\\1",
        "sz Name in " + key + "\\Actions\\1",
        "sz Paramaction in " + key + "\\Actions\\1",
        "close " + key + "\\Actions\\1",
        "open " + key + "\\Actions write",
        "create " + key + "\\Actions\\2",
        "close " + key + "\\Actions",
    };
    ASSERT_GE(registry.journal().size(), expected.size());
    EXPECT_EQ(
        std::vector<std::string>(registry.journal().begin(), registry.journal().begin() + expected.size()),
        expected);
    // The last entry closes the third action key, so no key is left open when the write ends.
    EXPECT_EQ(registry.journal().back(), "close " + key + "\\Actions\\3");
}

TEST_F(PluginRegistration, SecondInstallReplacesValuesAndLeavesExtrasAlone) {
    write_plugin_key(registry, RegRoot::local_machine, context);
    // An extra value and a fourth action subkey are added directly; the second write must leave
    // both in place.
    registry.set_text(RegRoot::local_machine, plugin_key, u"Extra", u"keep");
    registry.set_dword(RegRoot::local_machine, std::u16string(plugin_key) + u"Actions\\4", u"Context", 4);

    context.movra_loc = u"D:\\Other Folder\\movra\\";
    // derive_program_paths rebuilds the command and icon paths from the new movra_loc.
    derive_program_paths(context);
    EXPECT_TRUE(write_plugin_key(registry, RegRoot::local_machine, context));

    const auto* command = registry.find_value(RegRoot::local_machine, plugin_key, u"Command");
    ASSERT_TRUE(command);
    EXPECT_EQ(registry_string_from_bytes(command->data),
              u"\"D:\\Other Folder\\movra\\Movra_zorvex_koppelapplicatie.exe\"");
    EXPECT_EQ(
        registry_string_from_bytes(registry.find_value(RegRoot::local_machine, plugin_key, u"Icon")->data),
        u"D:\\Other Folder\\movra\\movra.bmp");
    // Six values are the five written ones plus Extra, so the rewrite replaces values in place
    // instead of adding copies.
    EXPECT_EQ(registry.values(RegRoot::local_machine, plugin_key).size(), 6u);
    EXPECT_TRUE(registry.find_value(RegRoot::local_machine, plugin_key, u"Extra"));
    EXPECT_EQ(registry.subkeys(RegRoot::local_machine, std::u16string(plugin_key) + u"Actions"),
              (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
}

TEST_F(PluginRegistration, RefusedKeyWritesNothingUnderThatRoot) {
    // The fake denies the plug-in key under the local-machine root only.
    registry.refuse_key(RegRoot::local_machine, plugin_key);
    bool opened = false;
    EXPECT_TRUE(write_plugin_key(registry, RegRoot::current_user, context));
    // A refused plug-in key gives false instead of an exception, and the opened callback never
    // runs.
    EXPECT_FALSE(write_plugin_key(registry, RegRoot::local_machine, context, [&] { opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(registry.values(RegRoot::local_machine, plugin_key).empty());
    // The current-user write made before is complete, so a refusal under one root does not touch
    // the other.
    expect_complete_layout(RegRoot::current_user, context.commandpad);
}

TEST_F(PluginRegistration, RefusedValueRaisesAnErrorNamingIt) {
    // Refusing Id makes the write stop with a RegistryError that names the value and carries
    // access_denied.
    registry.refuse_value(RegRoot::current_user, plugin_key, u"Id");
    try {
        write_plugin_key(registry, RegRoot::current_user, context);
        FAIL();
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Id'");
        EXPECT_EQ(error.code(), status::access_denied);
    }
    // Values are set one by one in order, so Command and Icon, set before Id, remain in the key.
    EXPECT_EQ(registry.values(RegRoot::current_user, plugin_key).size(), 2u) << "Command and Icon stay";
}

TEST_F(PluginRegistration, RefusedActionKeyRaisesAnError) {
    // A refused action subkey throws, unlike a refused plug-in key, which only returns false.
    registry.refuse_key(RegRoot::current_user, std::u16string(plugin_key) + u"Actions\\2");
    EXPECT_THROW(write_plugin_key(registry, RegRoot::current_user, context), RegistryError);
    // Actions\1 was written in full before the second subkey was refused.
    EXPECT_EQ(registry.values(RegRoot::current_user, std::u16string(plugin_key) + u"Actions\\1").size(), 4u);
}

}  // namespace
}  // namespace movra
