#pragma once
// Who may change a folder, as the program-folder rule needs to see it, and the one access list the
// programs give the folders they own. Portable on purpose: the rule lives in the core and is tested
// against the in-memory file system; the Win32 side translates to and from real security descriptors.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace movra {

// The trustees the rule tells apart. `running_user` is the account this (elevated) program runs as;
// `other` is any account or group not named here, which the rule counts as a standard user.
enum class Trustee {
    system,
    administrators,
    trusted_installer,
    running_user,
    creator_owner,
    users,
    authenticated_users,
    everyone,
    other
};

// Access rights as Windows numbers them for files and folders.
namespace access_right {
inline constexpr std::uint32_t add_file = 0x2;            // FILE_WRITE_DATA
inline constexpr std::uint32_t add_subfolder = 0x4;       // FILE_APPEND_DATA
inline constexpr std::uint32_t delete_child = 0x40;       // FILE_DELETE_CHILD
inline constexpr std::uint32_t delete_object = 0x10000;   // DELETE
inline constexpr std::uint32_t write_dac = 0x40000;       // WRITE_DAC
inline constexpr std::uint32_t write_owner = 0x80000;     // WRITE_OWNER
inline constexpr std::uint32_t generic_all = 0x10000000;  // GENERIC_ALL
inline constexpr std::uint32_t generic_write = 0x40000000;
inline constexpr std::uint32_t full_control = 0x1F01FF;  // FILE_ALL_ACCESS
inline constexpr std::uint32_t read_execute = 0x1200A9;  // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE
// What lets the holder put a file in, take one out, or change who may.
inline constexpr std::uint32_t changing = add_file | add_subfolder | delete_child | delete_object |
                                          write_dac | write_owner | generic_all | generic_write;
}  // namespace access_right

struct AccessEntry {
    Trustee trustee = Trustee::other;
    bool allow = true;
    std::uint32_t rights = 0;
    bool operator==(const AccessEntry&) const = default;
};

// A folder's owner and the entries of its access list (inherited ones included, entries that only pass
// on to what the folder holds included), and whether the name is a junction or symbolic link.
struct FolderAccess {
    bool is_link = false;
    Trustee owner = Trustee::administrators;
    std::vector<AccessEntry> entries;
    bool operator==(const FolderAccess&) const = default;
};

// What the programs give a folder of their own, as Program Files has it: SYSTEM and Administrators full
// control, Users read and execute, all passed on to files and subfolders, nothing inherited from the
// parent, owned by Administrators.
inline FolderAccess protected_folder_access() {
    return {.is_link = false,
            .owner = Trustee::administrators,
            .entries = {{Trustee::system, true, access_right::full_control},
                        {Trustee::administrators, true, access_right::full_control},
                        {Trustee::users, true, access_right::read_execute}}};
}

// One name directly inside a folder.
struct FolderItem {
    std::u16string name;
    bool is_folder = false;
    bool is_link = false;
};

class FolderSecurity {
  public:
    virtual ~FolderSecurity() = default;

    // The owner and access list of an existing folder. Returns the system code, 0 on success.
    virtual std::uint32_t read_access(std::u16string_view folder, FolderAccess& access) const = 0;
    // What the folder holds, without "." and "..". Returns the system code, 0 on success.
    virtual std::uint32_t list_folder(std::u16string_view folder, std::vector<FolderItem>& items) const = 0;
    // Creates the folder (one level; the parent must exist) with the protected list and owner from the
    // start. Throws IoError with the system code.
    virtual void create_protected_folder(std::u16string_view folder) = 0;
    // Gives an existing folder the protected list and owner, and puts everything in it back to only what
    // it inherits from the folder, owned by Administrators. Throws IoError with the system code.
    virtual void protect_folder(std::u16string_view folder) = 0;
};

}  // namespace movra
