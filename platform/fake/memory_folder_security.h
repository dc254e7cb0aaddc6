#pragma once
// Folder access kept beside the in-memory file system. A folder whose access a test did not set is one
// only administrators can change, as Program Files; a created or protected folder gets the protected
// list. Every create and protect is recorded, and either can be made to fail.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fake/memory_files.h"
#include "platform/folder_security.h"

namespace movra {

enum class SecurityOp { read_access, list_folder, create_protected_folder, protect_folder };

class MemoryFolderSecurity : public FolderSecurity {
  public:
    explicit MemoryFolderSecurity(MemoryFileSystem& files) : files_(files) {}

    std::uint32_t read_access(std::u16string_view folder, FolderAccess& access) const override;
    std::uint32_t list_folder(std::u16string_view folder, std::vector<FolderItem>& items) const override;
    void create_protected_folder(std::u16string_view folder) override;
    void protect_folder(std::u16string_view folder) override;

    // Test set-up and inspection.
    void set_access(std::u16string_view folder, FolderAccess access);
    FolderAccess access_of(std::u16string_view folder) const;
    // A name inside a folder that is a junction or symbolic link (its own access then says so too).
    void mark_link(std::u16string_view path);

    struct Call {
        SecurityOp op;
        std::u16string folder;  // normalised
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> changes;  // creates and protects, in order

    // Decides per call whether an operation fails: return a system code, or 0 to let it pass.
    std::function<std::uint32_t(SecurityOp, std::u16string_view folder)> fault;
    // Runs once the protected list is set, before the call returns: what another user slipped in.
    std::function<void()> after_protect;

  private:
    std::uint32_t injected(SecurityOp op, std::u16string_view folder) const;

    MemoryFileSystem& files_;
    std::map<std::u16string, FolderAccess> access_;
    std::set<std::u16string> links_;
};

}  // namespace movra
