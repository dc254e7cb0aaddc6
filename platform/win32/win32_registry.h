#pragma once
// The registry through advapi32, always in the view a 32-bit program has.
#include <windows.h>

#include <string>

#include "platform/registry.h"
#include "platform/win32/unique_handle.h"

namespace movra {

class Win32RegKey : public RegKey {
  public:
    // Takes ownership of `key`. `where` is the full key path, used only to name the key in errors.
    Win32RegKey(HKEY key, std::u16string where);

    std::optional<std::u16string> read_text(std::u16string_view name) const override;
    void write_text(std::u16string_view name, std::u16string_view data, RegType type) override;
    void write_dword(std::u16string_view name, std::uint32_t data) override;
    std::unique_ptr<RegKey> create_subkey(std::u16string_view path) override;

  private:
    void set_value(std::u16string_view name, DWORD type, const void* data, DWORD size);

    // A failed close in the destructor cannot be reported, and the handle is gone either way.
    win32::RegistryKey key_;
    std::u16string where_;
};

class Win32Registry : public Registry {
  public:
    bool key_opens(RegRoot root, std::u16string_view path) const override;
    std::unique_ptr<RegKey> open_key(RegRoot root, std::u16string_view path, RegAccess access) override;
    std::unique_ptr<RegKey> create_key(RegRoot root, std::u16string_view path) override;
    std::uint32_t delete_tree(RegRoot root, std::u16string_view path) override;
    std::uint32_t delete_key(RegRoot root, std::u16string_view path) override;
};

}  // namespace movra
