#pragma once
// Folder owners and access lists through advapi32.
#include <windows.h>

#include <string>

#include "platform/folder_security.h"

namespace movra {

class Win32FolderSecurity : public FolderSecurity {
  public:
    std::uint32_t read_access(std::u16string_view folder, FolderAccess& access) const override;
    std::uint32_t list_folder(std::u16string_view folder, std::vector<FolderItem>& items) const override;
    void create_protected_folder(std::u16string_view folder) override;
    void protect_folder(std::u16string_view folder) override;
};

namespace win32 {

// The descriptor the programs give the folders they own, as SDDL (owner and access list).
std::wstring protected_folder_sddl();

// The owner and entries of a security descriptor as the folder rule sees them. Generic rights count as
// the file rights they stand for; an absent access list allows everyone everything. Returns the system
// code, 0 on success.
std::uint32_t describe_access(PSECURITY_DESCRIPTOR descriptor, FolderAccess& access);

}  // namespace win32
}  // namespace movra
