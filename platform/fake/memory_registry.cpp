/*
 * Emulates the registry for tests: keys live in a map by upper-case full path ("HKCU" or "HKLM"
 * plus backslash-led components), with a parallel list keeping creation order for subkey listing.
 * Registry calls hand out MemoryKey handles that hold only the path and the access asked for, and
 * look the key up again on every use. Every call through the Registry interface or a handle
 * appends a journal line before any refusal check, so failed calls are logged too. The set-up
 * methods write keys and values directly, with no journal line and no refusal.
 */
#include "platform/fake/memory_registry.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/utf8.h"

namespace movra {
namespace {

// The raw type codes kept in Value::raw_type. type_of maps them to RegType.
constexpr std::uint32_t reg_sz = 1, reg_expand_sz = 2, reg_dword = 4;

// "\A\B" for "A\B\": empty components (doubled or trailing separators) dropped.
std::u16string components(std::u16string_view path) {
    std::u16string out;
    std::size_t start = 0;
    // Uses <= so the text after the last separator is handled. For "A\\B\" the loop adds "\A",
    // then "\B", then skips the empty piece at the end. An empty path gives "".
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start) {
            out += u'\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Any root other than current_user is named HKLM.
std::u16string full_path(RegRoot root, std::u16string_view path) {
    return (root == RegRoot::current_user ? u"HKCU" : u"HKLM") + components(path);
}

// Unknown codes become RegType::other, while the raw code stays in Value::raw_type.
RegType type_of(std::uint32_t raw) {
    switch (raw) {
        case reg_sz:
            return RegType::sz;
        case reg_expand_sz:
            return RegType::expand_sz;
        case reg_dword:
            return RegType::dword;
        default:
            return RegType::other;
    }
}

std::string narrow(std::u16string_view text) {
    return to_utf8(text);
}

}  // namespace

// Low byte first, then high byte, then two zero bytes. For example, u"A" gives {0x41, 0, 0, 0}.
std::vector<std::uint8_t> registry_string_bytes(std::u16string_view text) {
    std::vector<std::uint8_t> data;
    for (char16_t c : text) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Reads whole byte pairs and ignores an odd last byte. Then it strips every trailing NUL, so
// {0x41, 0, 0, 0} gives u"A" again, and a string that itself ended in NULs loses them.
std::u16string registry_string_from_bytes(const std::vector<std::uint8_t>& data) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

class MemoryRegistry::MemoryKey : public RegKey {
  public:
    MemoryKey(MemoryRegistry& registry, std::u16string full, RegAccess access)
        : registry_(registry), full_(std::move(full)), access_(access) {}
    // Each handle logs its own close when destroyed, so the journal shows how long it was held.
    ~MemoryKey() override { registry_.journal_.push_back("close " + narrow(full_)); }

    std::optional<std::u16string> read_text(std::u16string_view name) const override {
        // KEY_WRITE carries no right to query values, on Windows as here.
        if (access_ != RegAccess::read)
            throw RegistryError("Failed to get data for '" + narrow(name) + "'", status::access_denied);
        // The key is looked up again on each read, so one removed after opening fails here rather
        // than reading stale data.
        const Key* key = registry_.find_key(ascii_upper(full_));
        if (!key)
            throw RegistryError("Registersleutel verdwenen: " + narrow(full_), status::file_not_found);
        for (const auto& value : key->values) {
            if (ascii_upper(value.name) != ascii_upper(name))
                continue;
            // A value with the right name but a non-string type throws instead of returning
            // nullopt.
            if (value.type != RegType::sz && value.type != RegType::expand_sz)
                throw RegistryError(invalid_type_message(name), 1804);
            return registry_string_from_bytes(value.data);
        }
        // An absent value is not an error.
        return std::nullopt;
    }

    // Other types throw before write runs, so they leave no journal line.
    void write_text(std::u16string_view name, std::u16string_view data, RegType type) override {
        if (type != RegType::sz && type != RegType::expand_sz)
            throw RegistryError(failed_to_set_message(name), 87);  // ERROR_INVALID_PARAMETER
        write(name, type == RegType::expand_sz ? reg_expand_sz : reg_sz, registry_string_bytes(data));
    }

    void write_dword(std::u16string_view name, std::uint32_t data) override {
        // Little-endian, as in registry_string_bytes. For example, 0x01020304 is stored as {0x04,
        // 0x03, 0x02, 0x01}.
        write(name, reg_dword,
              {static_cast<std::uint8_t>(data), static_cast<std::uint8_t>(data >> 8),
               static_cast<std::uint8_t>(data >> 16), static_cast<std::uint8_t>(data >> 24)});
    }

    std::unique_ptr<RegKey> create_subkey(std::u16string_view path) override {
        if (access_ != RegAccess::write)
            throw RegistryError("Registersleutel kan niet worden aangemaakt: " + narrow(full_),
                                status::access_denied);
        // The subkey path is cleaned by components and appended to this key's stored path.
        // create_full then logs "create" and applies refusals as create_key does.
        return registry_.create_full(full_ + components(path));
    }

  private:
    void write(std::u16string_view name, std::uint32_t raw, std::vector<std::uint8_t> data) {
        registry_.journal_.push_back((raw == reg_dword ? "dword "
                                      : raw == reg_sz  ? "sz "
                                                       : "expand_sz ") +
                                     narrow(name) + " in " + narrow(full_));
        // Refusals are keyed by upper-case key path, NUL and upper-case value name, matching
        // refuse_value.
        const auto refusal = registry_.refused_values_.find(ascii_upper(full_) + u'\0' + ascii_upper(name));
        // A read handle is denied by default, but a refusal entry for the value replaces that
        // code.
        std::uint32_t code = access_ == RegAccess::read ? status::access_denied : 0;
        if (refusal != registry_.refused_values_.end())
            code = refusal->second;
        if (code != 0)
            throw RegistryError(failed_to_set_message(name), code);
        // store goes through make_key, so writing through a handle whose key was removed since
        // opening creates the key again.
        registry_.store(full_, name, raw, std::move(data));
    }

    MemoryRegistry& registry_;
    std::u16string full_;
    RegAccess access_;
};

MemoryRegistry::MemoryRegistry() = default;
MemoryRegistry::~MemoryRegistry() = default;

// Expects an already upper-cased full path; every caller upper-cases first.
MemoryRegistry::Key* MemoryRegistry::find_key(const std::u16string& upper_full) {
    const auto it = keys_.find(upper_full);
    return it == keys_.end() ? nullptr : &it->second;
}

const MemoryRegistry::Key* MemoryRegistry::find_key(const std::u16string& upper_full) const {
    const auto it = keys_.find(upper_full);
    return it == keys_.end() ? nullptr : &it->second;
}

// Key paths keep the case of their first creation; later spellings in a different case reuse that
// key and its stored path.
MemoryRegistry::Key& MemoryRegistry::make_key(const std::u16string& full) {
    // Parents first, so that subkeys() sees every level.
    const std::size_t cut = full.rfind(u'\\');
    // Index 4 is the separator after "HKCU" or "HKLM", so the root itself never becomes a key. For
    // "HKCU\A\B", cut 6 makes "HKCU\A", whose cut of 4 stops the recursion.
    if (cut != std::u16string::npos && cut > 4)
        make_key(full.substr(0, cut));
    auto [it, added] = keys_.try_emplace(ascii_upper(full));
    // Only a new key joins order_, so order_ keeps each key once, in creation order.
    if (added) {
        it->second.path = full;
        order_.push_back(ascii_upper(full));
    }
    return it->second;
}

std::uint32_t MemoryRegistry::key_refusal(const std::u16string& full) const {
    const auto it = refused_keys_.find(ascii_upper(full));
    return it == refused_keys_.end() ? 0 : it->second;
}

void MemoryRegistry::store(const std::u16string& full, std::u16string_view name, std::uint32_t raw,
                           std::vector<std::uint8_t> data) {
    Key& key = make_key(full);
    // An existing value is replaced in place, keeping its name's first spelling and its position.
    for (auto& value : key.values) {
        if (ascii_upper(value.name) == ascii_upper(name)) {
            value.raw_type = raw;
            value.type = type_of(raw);
            value.data = std::move(data);
            return;
        }
    }
    key.values.push_back(Value{std::u16string(name), type_of(raw), raw, std::move(data)});
}

std::unique_ptr<RegKey> MemoryRegistry::create_full(const std::u16string& full) {
    // Logged before the refusal check, so a refused create is still in the journal.
    journal_.push_back("create " + narrow(full));
    if (const std::uint32_t code = key_refusal(full))
        throw RegistryError("Registersleutel kan niet worden aangemaakt: " + narrow(full), code);
    make_key(full);
    // An existing key opens without error. The handle always has write access.
    return std::make_unique<MemoryKey>(*this, full, RegAccess::write);
}

// A refused key wins over withheld rights.
std::uint32_t MemoryRegistry::rights_refusal(const std::u16string& full, std::uint32_t rights) const {
    if (const std::uint32_t code = key_refusal(full))
        return code;
    const auto it = withheld_rights_.find(ascii_upper(full));
    // Fails only when the requested mask shares a bit with the withheld one, so an open asking for
    // other rights still succeeds.
    return it != withheld_rights_.end() && (it->second.rights & rights) != 0 ? it->second.code : 0;
}

// Writes no journal line.
bool MemoryRegistry::key_opens(RegRoot root, std::u16string_view path) const {
    const std::u16string full = full_path(root, path);
    return find_key(ascii_upper(full)) != nullptr && rights_refusal(full, reg_rights::existence_test) == 0;
}

std::unique_ptr<RegKey> MemoryRegistry::open_key(RegRoot root, std::u16string_view path, RegAccess access) {
    const std::u16string full = full_path(root, path);
    journal_.push_back("open " + narrow(full) + (access == RegAccess::read ? " read" : " write"));
    const std::uint32_t rights = access == RegAccess::read ? reg_rights::key_read : reg_rights::key_write;
    // The refusal is checked before existence, so a refused key that does not exist reports the
    // refusal code, not file_not_found.
    std::uint32_t code = rights_refusal(full, rights);
    if (code == 0 && !find_key(ascii_upper(full)))
        code = status::file_not_found;
    if (code != 0)
        throw RegistryError("Registersleutel kan niet worden geopend: " + narrow(full), code);
    // The handle gets the stored spelling of the path, so its later journal lines show the key as
    // first created, whatever case the caller used.
    return std::make_unique<MemoryKey>(*this, find_key(ascii_upper(full))->path, access);
}

std::unique_ptr<RegKey> MemoryRegistry::create_key(RegRoot root, std::u16string_view path) {
    return create_full(full_path(root, path));
}

// Removes the key and everything below it. A refusal or a missing key returns a code without
// throwing.
std::uint32_t MemoryRegistry::delete_tree(RegRoot root, std::u16string_view path) {
    const std::u16string full = full_path(root, path);
    journal_.push_back("delete tree " + narrow(full));
    if (const std::uint32_t code = key_refusal(full))
        return code;
    if (!find_key(ascii_upper(full)))
        return status::file_not_found;
    remove_key(root, path);
    return 0;
}

std::uint32_t MemoryRegistry::delete_key(RegRoot root, std::u16string_view path) {
    const std::u16string full = full_path(root, path);
    journal_.push_back("delete " + narrow(full));
    if (const std::uint32_t code = key_refusal(full))
        return code;
    if (!find_key(ascii_upper(full)))
        return status::file_not_found;
    // A key that still has subkeys is left whole and reported as access_denied.
    if (!subkeys(root, path).empty())
        return status::access_denied;
    remove_key(root, path);
    return 0;
}

// Set-up path: no journal line and no refusal check; parents are created too.
void MemoryRegistry::add_key(RegRoot root, std::u16string_view path) {
    make_key(full_path(root, path));
}

void MemoryRegistry::set_value(RegRoot root, std::u16string_view path, std::u16string_view name,
                               std::uint32_t raw_type, std::vector<std::uint8_t> data) {
    store(full_path(root, path), name, raw_type, std::move(data));
}

void MemoryRegistry::set_text(RegRoot root, std::u16string_view path, std::u16string_view name,
                              std::u16string_view text, RegType type) {
    set_value(root, path, name, type == RegType::expand_sz ? reg_expand_sz : reg_sz,
              registry_string_bytes(text));
}

void MemoryRegistry::set_dword(RegRoot root, std::u16string_view path, std::u16string_view name,
                               std::uint32_t data) {
    set_value(root, path, name, reg_dword,
              {static_cast<std::uint8_t>(data), static_cast<std::uint8_t>(data >> 8),
               static_cast<std::uint8_t>(data >> 16), static_cast<std::uint8_t>(data >> 24)});
}

// One entry per key; a later call replaces the rights and code.
void MemoryRegistry::refuse_rights(RegRoot root, std::u16string_view path, std::uint32_t rights,
                                   std::uint32_t code) {
    withheld_rights_[ascii_upper(full_path(root, path))] = {rights, code};
}

void MemoryRegistry::refuse_key(RegRoot root, std::u16string_view path, std::uint32_t code) {
    refused_keys_[ascii_upper(full_path(root, path))] = code;
}

void MemoryRegistry::refuse_value(RegRoot root, std::u16string_view path, std::u16string_view name,
                                  std::uint32_t code) {
    refused_values_[ascii_upper(full_path(root, path)) + u'\0' + ascii_upper(name)] = code;
}

void MemoryRegistry::remove_key(RegRoot root, std::u16string_view path) {
    const std::u16string prefix = ascii_upper(full_path(root, path));
    std::erase_if(keys_, [&](const auto& entry) {
        // Matching prefix + '\' keeps a sibling such as "HKCU\AB" from being removed with
        // "HKCU\A". order_ is trimmed the same way, keeping both in step.
        return entry.first == prefix || entry.first.starts_with(prefix + u'\\');
    });
    std::erase_if(order_, [&](const auto& key) { return key == prefix || key.starts_with(prefix + u'\\'); });
}

bool MemoryRegistry::has_key(RegRoot root, std::u16string_view path) const {
    return find_key(ascii_upper(full_path(root, path))) != nullptr;
}

const MemoryRegistry::Value* MemoryRegistry::find_value(RegRoot root, std::u16string_view path,
                                                        std::u16string_view name) const {
    const Key* key = find_key(ascii_upper(full_path(root, path)));
    if (!key)
        return nullptr;
    for (const auto& value : key->values)
        if (ascii_upper(value.name) == ascii_upper(name))
            return &value;
    return nullptr;
}

std::vector<std::u16string> MemoryRegistry::subkeys(RegRoot root, std::u16string_view path) const {
    const std::u16string parent = ascii_upper(full_path(root, path)) + u'\\';
    std::vector<std::u16string> names;
    for (const auto& key : order_) {
        // Keeps only direct children. For parent "HKCU\A\", "HKCU\A\B" passes, but "HKCU\A\B\C"
        // has a further separator and is skipped.
        if (!key.starts_with(parent) || key.find(u'\\', parent.size()) != std::u16string::npos)
            continue;
        // The name is cut from the stored path, so it comes back in its first-created case.
        const std::u16string& shown = keys_.at(key).path;
        names.push_back(shown.substr(shown.rfind(u'\\') + 1));
    }
    return names;
}

// Returns a copy, empty for a missing key.
std::vector<MemoryRegistry::Value> MemoryRegistry::values(RegRoot root, std::u16string_view path) const {
    const Key* key = find_key(ascii_upper(full_path(root, path)));
    return key ? key->values : std::vector<Value>{};
}

}  // namespace movra
