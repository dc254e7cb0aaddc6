#pragma once
// The registry as a 32-bit Windows program sees it. Paths are relative to a root and may end with a
// backslash. Every failure throws RegistryError with the system's status code.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace movra {

enum class RegRoot { current_user, local_machine };

// The value types the programs read and write; anything else is `other`.
enum class RegType { sz, expand_sz, dword, other };

class RegKey {
  public:
    virtual ~RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // REG_SZ or REG_EXPAND_SZ as stored, no expansion; nullopt when the value does not exist.
    // A value of another type throws a RegistryError that names the value.
    virtual std::optional<std::u16string> read_text(std::u16string_view name) const = 0;

    // Strings are stored as UTF-16 with the terminating NUL counted in the data size.
    virtual void write_text(std::u16string_view name, std::u16string_view data, RegType type) = 0;
    virtual void write_dword(std::u16string_view name, std::uint32_t data) = 0;

    // Create or open a subkey below this one for writing.
    virtual std::unique_ptr<RegKey> create_subkey(std::u16string_view path) = 0;

  protected:
    RegKey() = default;
};

enum class RegAccess { read, write };  // KEY_READ (0x20019), KEY_WRITE (0x20006)

// Access rights as the registry counts them.
namespace reg_rights {
inline constexpr std::uint32_t query_value = 0x0001;         // KEY_QUERY_VALUE
inline constexpr std::uint32_t enumerate_sub_keys = 0x0008;  // KEY_ENUMERATE_SUB_KEYS
inline constexpr std::uint32_t notify = 0x0010;              // KEY_NOTIFY
inline constexpr std::uint32_t standard_read = 0x20000;      // STANDARD_RIGHTS_READ
inline constexpr std::uint32_t key_read =
    standard_read | query_value | enumerate_sub_keys | notify;  // KEY_READ
inline constexpr std::uint32_t key_write = 0x20006;             // KEY_WRITE
// What a key must open with to count as existing: reading, values and subkeys; change notification is not
// asked for, so a key that withholds only that still counts.
inline constexpr std::uint32_t existence_test = standard_read | query_value | enumerate_sub_keys;
}  // namespace reg_rights

class Registry {
  public:
    virtual ~Registry() = default;

    // Whether the key opens with reg_rights::existence_test; never throws.
    virtual bool key_opens(RegRoot root, std::u16string_view path) const = 0;
    // Open an existing key without creating it.
    virtual std::unique_ptr<RegKey> open_key(RegRoot root, std::u16string_view path, RegAccess access) = 0;
    // Create the key (and missing parents) or open it, for writing.
    virtual std::unique_ptr<RegKey> create_key(RegRoot root, std::u16string_view path) = 0;
    // Removes the key with its values and every subkey below it. Returns the system code, 0 on success
    // (2 when the key does not exist).
    virtual std::uint32_t delete_tree(RegRoot root, std::u16string_view path) = 0;
    // Removes a key that has no subkeys. Returns the system code, 0 on success (2 when it does not exist,
    // 5 when it still has subkeys).
    virtual std::uint32_t delete_key(RegRoot root, std::u16string_view path) = 0;
};

// "Failed to set data for 'Name'": the text the registry layer raises when a value cannot be set.
std::string failed_to_set_message(std::u16string_view value_name);
// The text raised when a value read as text holds another type.
std::string invalid_type_message(std::u16string_view value_name);

}  // namespace movra
