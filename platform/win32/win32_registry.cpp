#include "platform/win32/win32_registry.h"

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"

namespace movra {
namespace {

// A 64-bit build must still see what the 32-bit programs and the host see, so it asks for the 32-bit
// view; in the 32-bit build that view is already the default and the flag is left out.
constexpr REGSAM view_flag = sizeof(void*) == 8 ? KEY_WOW64_32KEY : 0;

HKEY root_handle(RegRoot root) {
    return root == RegRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::u16string root_name(RegRoot root) {
    return root == RegRoot::local_machine ? u"HKEY_LOCAL_MACHINE" : u"HKEY_CURRENT_USER";
}

std::u16string join(std::u16string_view parent, std::u16string_view child) {
    std::u16string path(parent);
    if (!path.empty() && path.back() != u'\\') {
        path += u'\\';
    }
    path += child;
    return path;
}

[[noreturn]] void throw_key_error(const char* what, std::u16string_view where, LSTATUS status) {
    throw RegistryError(std::string(what) + ": " + to_utf8(where) + " (code " + std::to_string(status) + ")",
                        static_cast<std::uint32_t>(status));
}

// RegCreateKeyExW and RegOpenKeyExW take a trailing backslash as naming the same key, without an empty
// subkey (measured under Wine, pinned by the contract tests), so paths are passed on unchanged.
std::unique_ptr<RegKey> create_below(HKEY parent, std::u16string_view path, std::u16string where) {
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(parent, win32::wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | view_flag, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        throw_key_error("Registersleutel kan niet worden aangemaakt", where, status);
    }
    return std::make_unique<Win32RegKey>(key, std::move(where));
}

}  // namespace

Win32RegKey::Win32RegKey(HKEY key, std::u16string where) : key_(key), where_(std::move(where)) {}

std::optional<std::u16string> Win32RegKey::read_text(std::u16string_view name) const {
    const std::wstring value_name = win32::wide(name);
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key_.get(), value_name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<BYTE> data;
    // The value may grow between asking for its size and reading it; ERROR_MORE_DATA then says how much.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            throw RegistryError(invalid_type_message(name), ERROR_INVALID_DATATYPE);
        }
        data.resize(size);
        status = RegQueryValueExW(key_.get(), value_name.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            break;
        }
    }
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::nullopt;
    }
    if (status != ERROR_SUCCESS) {
        throw RegistryError("Registerwaarde kan niet worden gelezen: '" + to_utf8(name) + "' in " +
                                to_utf8(where_) + " (code " + std::to_string(status) + ")",
                            static_cast<std::uint32_t>(status));
    }
    // Whatever wrote the value may or may not have stored the terminating NUL, or stored several.
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
    while (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    return text;
}

void Win32RegKey::set_value(std::u16string_view name, DWORD type, const void* data, DWORD size) {
    const LSTATUS status =
        RegSetValueExW(key_.get(), win32::wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (status != ERROR_SUCCESS) {
        throw RegistryError(failed_to_set_message(name), static_cast<std::uint32_t>(status));
    }
}

void Win32RegKey::write_text(std::u16string_view name, std::u16string_view data, RegType type) {
    if (type != RegType::sz && type != RegType::expand_sz) {
        throw RegistryError(failed_to_set_message(name), ERROR_INVALID_PARAMETER);
    }
    const std::wstring text = win32::wide(data);
    // The readers of these values expect the terminating NUL inside the stored data.
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    set_value(name, type == RegType::sz ? REG_SZ : REG_EXPAND_SZ, text.c_str(), size);
}

void Win32RegKey::write_dword(std::u16string_view name, std::uint32_t data) {
    // REG_DWORD is little-endian, as is every Windows target.
    const DWORD value = data;
    set_value(name, REG_DWORD, &value, sizeof value);
}

std::unique_ptr<RegKey> Win32RegKey::create_subkey(std::u16string_view path) {
    return create_below(key_.get(), path, join(where_, path));
}

bool Win32Registry::key_opens(RegRoot root, std::u16string_view path) const {
    HKEY key = nullptr;
    static_assert(reg_rights::existence_test ==
                  (STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS));
    if (RegOpenKeyExW(root_handle(root), win32::wide(path).c_str(), 0, reg_rights::existence_test | view_flag,
                      &key) != ERROR_SUCCESS) {
        return false;
    }
    const win32::RegistryKey owner(key);
    return true;
}

std::unique_ptr<RegKey> Win32Registry::open_key(RegRoot root, std::u16string_view path, RegAccess access) {
    HKEY key = nullptr;
    const REGSAM mask = (access == RegAccess::read ? KEY_READ : KEY_WRITE) | view_flag;
    std::u16string where = join(root_name(root), path);
    const LSTATUS status = RegOpenKeyExW(root_handle(root), win32::wide(path).c_str(), 0, mask, &key);
    if (status != ERROR_SUCCESS) {
        throw_key_error("Registersleutel kan niet worden geopend", where, status);
    }
    return std::make_unique<Win32RegKey>(key, std::move(where));
}

std::unique_ptr<RegKey> Win32Registry::create_key(RegRoot root, std::u16string_view path) {
    return create_below(root_handle(root), path, join(root_name(root), path));
}

std::uint32_t Win32Registry::delete_tree(RegRoot root, std::u16string_view path) {
    // The key is opened in the programs' view first: RegDeleteTreeW on it empties it of values and
    // subkeys, and RegDeleteKeyExW then takes the key itself from that same view.
    HKEY key = nullptr;
    LSTATUS status =
        RegOpenKeyExW(root_handle(root), win32::wide(path).c_str(), 0,
                      DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view_flag, &key);
    if (status != ERROR_SUCCESS) {
        return static_cast<std::uint32_t>(status);
    }
    {
        Win32RegKey owner(key, {});
        status = RegDeleteTreeW(key, nullptr);
    }
    if (status != ERROR_SUCCESS) {
        return static_cast<std::uint32_t>(status);
    }
    return delete_key(root, path);
}

std::uint32_t Win32Registry::delete_key(RegRoot root, std::u16string_view path) {
    return static_cast<std::uint32_t>(
        RegDeleteKeyExW(root_handle(root), win32::wide(path).c_str(), view_flag, 0));
}

}  // namespace movra
