/*
 * Defines one set of typed GoogleTest cases that any registry backend must pass, plus the
 * in-memory backend and helpers they use. Each test acts through the Registry interface. It then
 * checks the stored type and bytes through the backend's raw helpers, or it seeds raw values
 * through the backend and reads them back through Registry. Each test gets a fresh fixture, so
 * every backend call goes to that test's own backend object. Work happens below the scratch path
 * under either root.
 */
#pragma once
// What every Registry must do, as one typed GoogleTest suite. The real registry and the in-memory one must
// agree here, or tests of the core against the fake prove nothing about the programs on Windows.
//
// Instantiate with a backend type that provides:
//   Registry& registry();
//   std::u16string scratch() const;  // a key path below both roots, unused by any other test, no
//                                    // trailing backslash; the backend removes it afterwards
//   std::optional<RawRegValue> raw(RegRoot, std::u16string_view path, std::u16string_view name) const;
//   void put_raw(RegRoot, std::u16string_view path, std::u16string_view name, std::uint32_t type,
//                std::vector<std::uint8_t> bytes);
//   void add_key(RegRoot, std::u16string_view path);
//   std::vector<std::u16string> subkeys(RegRoot, std::u16string_view path) const;
// The inspection helpers must not go through the Registry under test.
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, RegistryContract, MemoryRegistryBackend);
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/fake/memory_registry.h"
#include "platform/registry.h"
#include "platform/utf8.h"

namespace movra {

// A value as stored: its numeric type code and its bytes, NULs included.
struct RawRegValue {
    std::uint32_t type;
    std::vector<std::uint8_t> bytes;
};

// Numeric type codes the backends' raw values are compared against, matching the Windows registry
// value types their names give.
inline constexpr std::uint32_t raw_reg_sz = 1, raw_reg_expand_sz = 2, raw_reg_binary = 3, raw_reg_dword = 4,
                               raw_reg_multi_sz = 7, raw_reg_qword = 11;

// Backend over MemoryRegistry. Its helpers call find_value, set_value, add_key and subkeys
// directly, not the Registry interface. The whole registry lives in registry_, so the scratch tree
// goes away with the fixture.
class MemoryRegistryBackend {
  public:
    Registry& registry() { return registry_; }
    std::u16string scratch() const { return u"Software\\MovraTest\\Scratch"; }
    // A missing value, or a value under a missing key, gives nullopt; a found value is copied out
    // with its type and bytes.
    std::optional<RawRegValue> raw(RegRoot root, std::u16string_view path, std::u16string_view name) const {
        const MemoryRegistry::Value* value = registry_.find_value(root, path, name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return RawRegValue{value->raw_type, value->data};
    }
    void put_raw(RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t type,
                 std::vector<std::uint8_t> bytes) {
        // Stores the bytes under the given type without checking them, so tests can seed values
        // the Registry interface would not write.
        registry_.set_value(root, path, name, type, std::move(bytes));
    }
    void add_key(RegRoot root, std::u16string_view path) { registry_.add_key(root, path); }
    std::vector<std::u16string> subkeys(RegRoot root, std::u16string_view path) const {
        return registry_.subkeys(root, path);
    }

  private:
    MemoryRegistry registry_;
};

// UTF-16LE code units, optionally followed by the two bytes of a terminating NUL.
inline std::vector<std::uint8_t> utf16le(std::u16string_view text, bool with_nul = true) {
    // Low byte first for each unit: 0x1234 gives 0x34, 0x12. An empty text gives {0, 0} with the
    // NUL and no bytes without it.
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (with_nul) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

template <class Backend>
class RegistryContract : public ::testing::Test {
  protected:
    // backend is declared first because registry and scratch are initialised from it.
    Backend backend;
    Registry& registry = backend.registry();
    const std::u16string scratch = backend.scratch();

    // Joins with exactly one backslash; scratch has none at its end.
    std::u16string below(std::u16string_view name) const { return scratch + u"\\" + std::u16string(name); }
};

TYPED_TEST_SUITE_P(RegistryContract);

// Under both roots, a missing key fails key_opens and open_key throws file_not_found for reading
// and for writing. The final check proves that a failed open created nothing.
TYPED_TEST_P(RegistryContract, MissingKeyDoesNotOpenAndIsNotCreatedByOpening) {
    const std::u16string missing = this->below(u"Missing");
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine}) {
        EXPECT_FALSE(this->registry.key_opens(root, missing));
        for (RegAccess access : {RegAccess::read, RegAccess::write}) {
            try {
                this->registry.open_key(root, missing, access);
                ADD_FAILURE() << "open_key of a missing key did not throw";
            } catch (const RegistryError& error) {
                EXPECT_EQ(error.code(), status::file_not_found);
            }
        }
        EXPECT_FALSE(this->registry.key_opens(root, missing));
    }
}

TYPED_TEST_P(RegistryContract, CreatedKeyOpensForReadingAndWritingAndKeepsValuesWhenCreatedAgain) {
    const std::u16string path = this->below(u"Created\\Deeper");
    // create_key makes the missing parents as well, which the check on "Created" shows, and only
    // under current_user.
    this->registry.create_key(RegRoot::current_user, path)->write_text(u"Kept", u"yes", RegType::sz);

    EXPECT_TRUE(this->registry.key_opens(RegRoot::current_user, path));
    EXPECT_TRUE(this->registry.key_opens(RegRoot::current_user, this->below(u"Created")));
    EXPECT_FALSE(this->registry.key_opens(RegRoot::local_machine, path));

    // Writes through an opened key, then creates the key again. Kept must survive, so creating an
    // existing key only opens it.
    this->registry.open_key(RegRoot::current_user, path, RegAccess::write)->write_dword(u"Context", 1);
    this->registry.create_key(RegRoot::current_user, path);
    const auto reader = this->registry.open_key(RegRoot::current_user, path, RegAccess::read);
    EXPECT_EQ(reader->read_text(u"Kept"), u"yes");
    const auto context = this->backend.raw(RegRoot::current_user, path, u"Context");
    ASSERT_TRUE(context);
    EXPECT_EQ(context->type, raw_reg_dword);
}

// The plug-in key is addressed as "...\Movra_webapp\" and its subkeys by appending to that text.
TYPED_TEST_P(RegistryContract, TrailingBackslashNamesTheSameKeyAndMakesNoEmptySubkey) {
    const std::u16string plain = this->below(u"Plugin");
    const std::u16string trailing = plain + u"\\";

    const auto key = this->registry.create_key(RegRoot::current_user, trailing);
    key->write_text(u"Name", u"Movra", RegType::expand_sz);
    key->create_subkey(u"Actions")->write_dword(u"Function", 3);

    EXPECT_TRUE(this->registry.key_opens(RegRoot::current_user, plain));
    EXPECT_TRUE(this->registry.key_opens(RegRoot::current_user, trailing));
    EXPECT_TRUE(this->registry.key_opens(RegRoot::current_user, plain + u"\\Actions"));
    EXPECT_EQ(this->backend.subkeys(RegRoot::current_user, plain), std::vector<std::u16string>{u"Actions"});
    EXPECT_EQ(this->registry.open_key(RegRoot::current_user, trailing, RegAccess::read)->read_text(u"Name"),
              u"Movra");
    ASSERT_TRUE(this->backend.raw(RegRoot::current_user, plain + u"\\Actions", u"Function"));

    // Creating "Plugin\\Actions\\" must leave Actions with no subkey.
    this->registry.create_key(RegRoot::current_user, this->below(u"Plugin\\Actions\\"));
    EXPECT_EQ(this->backend.subkeys(RegRoot::current_user, plain + u"\\Actions"),
              std::vector<std::u16string>{});
}

// Each text keeps the type it was written with. Its bytes are UTF-16LE with one terminating NUL,
// so the size is 2*(units+1): "c0ffee" takes 14 bytes, an empty text 2. The surrogate pair counts
// as two units.
TYPED_TEST_P(RegistryContract, TextValuesKeepTypeAndAreStoredAsUtf16WithTheirNul) {
    struct Case {
        const char16_t* name;
        std::u16string text;
        RegType type;
        std::uint32_t raw_type;
    };
    const Case cases[] = {
        {u"Id", u"Q7RW2KX4MTB9PLC3HV", RegType::expand_sz, raw_reg_expand_sz},
        {u"Checksum", u"c0ffee", RegType::sz, raw_reg_sz},
        {u"Empty", u"", RegType::sz, raw_reg_sz},
        {u"EmptyExpand", u"", RegType::expand_sz, raw_reg_expand_sz},
        // Stored as written: no expansion of the variable, non-ASCII and a surrogate pair intact.
        {u"Path", u"%ProgramFiles%\\movra\\", RegType::expand_sz, raw_reg_expand_sz},
        {u"Name", u"Zorvex \u2192 Movra \u00e9 \U0001F600", RegType::sz, raw_reg_sz},
    };
    const std::u16string path = this->below(u"Text");
    {
        const auto key = this->registry.create_key(RegRoot::current_user, path);
        for (const Case& c : cases) {
            key->write_text(c.name, c.text, c.type);
        }
    }
    const auto reader = this->registry.open_key(RegRoot::current_user, path, RegAccess::read);
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        EXPECT_EQ(reader->read_text(c.name), c.text);
        const auto raw = this->backend.raw(RegRoot::current_user, path, c.name);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->type, c.raw_type);
        EXPECT_EQ(raw->bytes.size(), 2 * (c.text.size() + 1));
        EXPECT_EQ(raw->bytes, utf16le(c.text));
    }
}

// Keys are read through keys opened for reading: a key opened for writing cannot query values on Windows.
TYPED_TEST_P(RegistryContract, ValueNamesIgnoreLetterCaseAndWritesReplace) {
    // "Name" and "NAME" are one value: the text written second replaces the DWORD, so the raw type
    // found under "Name" is sz. It is read back as "name".
    const std::u16string path = this->below(u"Case");
    const auto writer = this->registry.create_key(RegRoot::current_user, path);
    writer->write_dword(u"Name", 7);
    writer->write_text(u"NAME", u"second", RegType::sz);
    EXPECT_EQ(this->registry.open_key(RegRoot::current_user, path, RegAccess::read)->read_text(u"name"),
              u"second");
    const auto raw = this->backend.raw(RegRoot::current_user, path, u"Name");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, raw_reg_sz);
}

TYPED_TEST_P(RegistryContract, DwordIsStoredLittleEndianAndIsNotText) {
    const std::u16string path = this->below(u"Dword");
    // 0x12345678 must be stored low byte first: 78 56 34 12.
    this->registry.create_key(RegRoot::current_user, path)->write_dword(u"Context", 0x12345678);

    const auto raw = this->backend.raw(RegRoot::current_user, path, u"Context");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, raw_reg_dword);
    EXPECT_EQ(raw->bytes, (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));

    try {
        // read_text of a DWORD throws instead of converting it. The message comes from
        // invalid_type_message and names the value in quotes.
        this->registry.open_key(RegRoot::current_user, path, RegAccess::read)->read_text(u"Context");
        ADD_FAILURE() << "read_text of a REG_DWORD did not throw";
    } catch (const RegistryError& error) {
        EXPECT_EQ(error.code(), 1804u);  // ERROR_INVALID_DATATYPE
        EXPECT_EQ(std::string(error.what()), invalid_type_message(u"Context"));
        EXPECT_NE(std::string(error.what()).find("'Context'"), std::string::npos);
    }
}

TYPED_TEST_P(RegistryContract, MissingValueReadsAsNothing) {
    const std::u16string path = this->below(u"NoValues");
    // The key exists and has another value, so the nullopt comes from a missing value and not from
    // a missing key.
    this->registry.create_key(RegRoot::current_user, path)->write_text(u"Other", u"x", RegType::sz);
    const auto key = this->registry.open_key(RegRoot::current_user, path, RegAccess::read);
    EXPECT_EQ(key->read_text(u"Command"), std::nullopt);
}

// Other programs write these values too, not always with the terminating NUL counted, sometimes with more.
TYPED_TEST_P(RegistryContract, StoredStringsReadWithoutTheirNulsWhateverTheirLength) {
    struct Case {
        const char16_t* name;
        std::uint32_t raw_type;
        std::vector<std::uint8_t> bytes;
        std::u16string expected;
    };
    // Seeded raw under local_machine. Reads drop the trailing NULs however many there are:
    // "TwoNuls" holds abc and two NUL units but reads as "abc", and zero bytes read as empty.
    const std::vector<Case> cases = {
        {u"NoNul", raw_reg_sz, utf16le(u"C:\\Program Files (x86)", false), u"C:\\Program Files (x86)"},
        {u"TwoNuls", raw_reg_expand_sz, utf16le(std::u16string(u"abc\0", 4)), u"abc"},
        {u"NoBytes", raw_reg_sz, {}, u""},
        {u"OnlyNul", raw_reg_expand_sz, {0, 0}, u""},
    };
    const std::u16string path = this->below(u"Raw");
    this->backend.add_key(RegRoot::local_machine, path);
    for (const Case& c : cases) {
        this->backend.put_raw(RegRoot::local_machine, path, c.name, c.raw_type, c.bytes);
    }
    const auto key = this->registry.open_key(RegRoot::local_machine, path, RegAccess::read);
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        EXPECT_EQ(key->read_text(c.name), c.expected);
    }
}

TYPED_TEST_P(RegistryContract, ValuesOfOtherTypesAreRefusedAsText) {
    struct Case {
        const char16_t* name;
        std::uint32_t raw_type;
        std::vector<std::uint8_t> bytes;
    };
    // Only sz and expand_sz read as text. Binary bytes that look like text, multi-string and QWORD
    // values are all refused with 1804 and the value's name.
    const std::vector<Case> cases = {
        {u"Binary", raw_reg_binary, utf16le(u"looks like text")},
        {u"Multi", raw_reg_multi_sz, utf16le(std::u16string(u"a\0b\0", 4))},
        {u"Qword", raw_reg_qword, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    const std::u16string path = this->below(u"Other");
    this->backend.add_key(RegRoot::current_user, path);
    for (const Case& c : cases) {
        this->backend.put_raw(RegRoot::current_user, path, c.name, c.raw_type, c.bytes);
    }
    const auto key = this->registry.open_key(RegRoot::current_user, path, RegAccess::read);
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        try {
            key->read_text(c.name);
            ADD_FAILURE() << "did not throw";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.code(), 1804u);
            EXPECT_EQ(std::string(error.what()), invalid_type_message(c.name));
        }
    }
}

// A key opened for reading refuses both kinds of write with access_denied and a message naming the
// value. The last check shows that neither write stored anything.
TYPED_TEST_P(RegistryContract, KeyOpenedForReadingRefusesWritesNamingTheValue) {
    const std::u16string path = this->below(u"ReadOnly");
    this->backend.add_key(RegRoot::current_user, path);
    const auto key = this->registry.open_key(RegRoot::current_user, path, RegAccess::read);

    // Both writes go through the same try block, so each must throw by itself.
    const std::function<void()> writes[] = {
        [&] { key->write_text(u"Checksum", u"x", RegType::sz); },
        [&] { key->write_dword(u"Checksum", 1); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "write through a read-only key did not throw";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.code(), status::access_denied);
            EXPECT_EQ(std::string(error.what()), failed_to_set_message(u"Checksum"));
        }
    }
    EXPECT_FALSE(this->backend.raw(RegRoot::current_user, path, u"Checksum"));
}

// Whether the host program is installed is decided per root: a key under one root says nothing of the other.
TYPED_TEST_P(RegistryContract, KeyUnderOneRootIsNotFoundUnderTheOther) {
    struct Case {
        const char16_t* name;
        RegRoot present, absent;
    };
    const Case cases[] = {
        {u"MachineOnly", RegRoot::local_machine, RegRoot::current_user},
        {u"UserOnly", RegRoot::current_user, RegRoot::local_machine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        // Each case gets its own path, so the two roots never share a key name.
        const std::u16string path = this->below(c.name);
        this->backend.add_key(c.present, path);
        EXPECT_TRUE(this->registry.key_opens(c.present, path));
        EXPECT_FALSE(this->registry.key_opens(c.absent, path));
    }
}

// Removal takes a key with its subkeys and leaves its siblings; a key with subkeys is not taken alone.
TYPED_TEST_P(RegistryContract, TreeGoesWithItsSubkeysAndAKeyGoesAloneOnlyWhenItHasNone) {
    // Under each root: Tree has a value and the chain Actions\1 below it, and Sibling has no
    // subkeys. delete_key and delete_tree return a status code instead of throwing, 0 meaning
    // success.
    const std::u16string tree = this->below(u"Tree"), sibling = this->below(u"Sibling");
    for (RegRoot root : {RegRoot::current_user, RegRoot::local_machine}) {
        this->backend.add_key(root, tree + u"\\Actions\\1");
        this->backend.put_raw(root, tree, u"Command", raw_reg_sz, utf16le(u"x"));
        this->backend.add_key(root, sibling);

        // A nonzero code, and the key stays.
        EXPECT_EQ(this->registry.delete_key(root, tree), 5u) << "it still has subkeys";
        EXPECT_TRUE(this->registry.key_opens(root, tree));
        EXPECT_EQ(this->registry.delete_key(root, sibling), 0u);
        EXPECT_FALSE(this->registry.key_opens(root, sibling));
        EXPECT_EQ(this->registry.delete_tree(root, tree), 0u);
        EXPECT_FALSE(this->registry.key_opens(root, tree + u"\\Actions\\1"));
        EXPECT_FALSE(this->registry.key_opens(root, tree));
        // delete_tree removes only Tree, not its parent scratch.
        EXPECT_TRUE(this->registry.key_opens(root, this->scratch));
        // Deleting the gone key again gives the same code, 2, through either call.
        EXPECT_EQ(this->registry.delete_tree(root, tree), 2u);
        EXPECT_EQ(this->registry.delete_key(root, tree), 2u);
    }
}

// Every TYPED_TEST_P above must be listed here. GoogleTest reports a mismatch between the defined
// and the registered tests as an error.
REGISTER_TYPED_TEST_SUITE_P(RegistryContract, MissingKeyDoesNotOpenAndIsNotCreatedByOpening,
                            CreatedKeyOpensForReadingAndWritingAndKeepsValuesWhenCreatedAgain,
                            TrailingBackslashNamesTheSameKeyAndMakesNoEmptySubkey,
                            TextValuesKeepTypeAndAreStoredAsUtf16WithTheirNul,
                            ValueNamesIgnoreLetterCaseAndWritesReplace, DwordIsStoredLittleEndianAndIsNotText,
                            MissingValueReadsAsNothing, StoredStringsReadWithoutTheirNulsWhateverTheirLength,
                            ValuesOfOtherTypesAreRefusedAsText,
                            KeyOpenedForReadingRefusesWritesNamingTheValue,
                            KeyUnderOneRootIsNotFoundUnderTheOther,
                            TreeGoesWithItsSubkeysAndAKeyGoesAloneOnlyWhenItHasNone);

}  // namespace movra
