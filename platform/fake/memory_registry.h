#pragma once
// A registry in memory for tests: case-insensitive key and value names like Windows, a journal of every
// call, and refusals of chosen keys and values to provoke failures.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace movra {

class MemoryRegistry : public Registry {
  public:
    struct Value {
        std::u16string name;
        RegType type;
        std::uint32_t raw_type;  // REG_SZ = 1, REG_EXPAND_SZ = 2, REG_DWORD = 4, ...
        std::vector<std::uint8_t> data;
    };
    struct Key {
        std::u16string path;        // as first created, without trailing separator
        std::vector<Value> values;  // in the order first written
    };

    MemoryRegistry();
    ~MemoryRegistry() override;

    bool key_opens(RegRoot root, std::u16string_view path) const override;
    std::unique_ptr<RegKey> open_key(RegRoot root, std::u16string_view path, RegAccess access) override;
    std::unique_ptr<RegKey> create_key(RegRoot root, std::u16string_view path) override;
    std::uint32_t delete_tree(RegRoot root, std::u16string_view path) override;
    std::uint32_t delete_key(RegRoot root, std::u16string_view path) override;

    // Test set-up and inspection.
    void add_key(RegRoot root, std::u16string_view path);
    void set_value(RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t raw_type,
                   std::vector<std::uint8_t> data);
    void set_text(RegRoot root, std::u16string_view path, std::u16string_view name, std::u16string_view text,
                  RegType type = RegType::sz);
    void set_dword(RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t data);
    // Opening or creating this key (any access) fails with `code`.
    void refuse_key(RegRoot root, std::u16string_view path, std::uint32_t code = 5);
    // Opening this key with any of `rights` fails with `code`; an open that asks for none of them succeeds.
    void refuse_rights(RegRoot root, std::u16string_view path, std::uint32_t rights, std::uint32_t code = 5);
    // Setting this value in this key fails with `code`.
    void refuse_value(RegRoot root, std::u16string_view path, std::u16string_view name,
                      std::uint32_t code = 5);
    void remove_key(RegRoot root, std::u16string_view path);  // with its subkeys

    bool has_key(RegRoot root, std::u16string_view path) const;
    const Value* find_value(RegRoot root, std::u16string_view path, std::u16string_view name) const;
    // Subkey names directly below a key, in the order created.
    std::vector<std::u16string> subkeys(RegRoot root, std::u16string_view path) const;
    std::vector<Value> values(RegRoot root, std::u16string_view path) const;
    // One line per call: "create HKCU\...", "open HKLM\... read", "set Name", "dword Context", "close ...",
    // "delete tree HKLM\...", "delete HKCU\...".
    const std::vector<std::string>& journal() const { return journal_; }
    void clear_journal() { journal_.clear(); }

    class MemoryKey;

  private:
    friend class MemoryKey;
    Key* find_key(const std::u16string& full);
    const Key* find_key(const std::u16string& full) const;
    Key& make_key(const std::u16string& full);
    std::uint32_t key_refusal(const std::u16string& full) const;
    // The refusal of an open that asks for `rights`: a refused key, or one that withholds one of them.
    std::uint32_t rights_refusal(const std::u16string& full, std::uint32_t rights) const;
    void store(const std::u16string& full, std::u16string_view name, std::uint32_t raw,
               std::vector<std::uint8_t> data);
    std::unique_ptr<RegKey> create_full(const std::u16string& full);

    std::map<std::u16string, Key> keys_;  // by upper-case full path
    std::vector<std::u16string> order_;   // the same keys, in the order created
    std::map<std::u16string, std::uint32_t> refused_keys_;
    struct WithheldRights {
        std::uint32_t rights;
        std::uint32_t code;
    };
    std::map<std::u16string, WithheldRights> withheld_rights_;
    std::map<std::u16string, std::uint32_t> refused_values_;  // full path + '\0' + value name
    std::vector<std::string> journal_;
};

// Raw bytes of a string as the registry stores it: UTF-16LE with its terminating NUL.
std::vector<std::uint8_t> registry_string_bytes(std::u16string_view text);
std::u16string registry_string_from_bytes(const std::vector<std::uint8_t>& data);

}  // namespace movra
