/*
 * Answers folder-access questions for tests from a map kept beside a MemoryFileSystem, and records
 * the two calls that change access, either of which can be made to fail. Each operation first asks
 * the optional fault hook through injected. The two reads then return path_not_found for a folder
 * the file system lacks. Create and protect log the call in changes before consulting the hook, so
 * a refused attempt is still recorded. Access and link entries are keyed by normalised paths, so
 * lookups ignore letter case and doubled or trailing separators.
 */
#include "platform/fake/memory_folder_security.h"

#include "platform/errors.h"
#include "platform/utf8.h"

namespace movra {

std::uint32_t MemoryFolderSecurity::injected(SecurityOp op, std::u16string_view folder) const {
    // With no hook set, every operation passes.
    return fault ? fault(op, folder) : 0;
}

std::uint32_t MemoryFolderSecurity::read_access(std::u16string_view folder, FolderAccess& access) const {
    if (const std::uint32_t code = injected(SecurityOp::read_access, folder))
        return code;
    if (!files_.folder_exists(folder))
        return status::path_not_found;
    access = access_of(folder);
    return 0;
}

std::uint32_t MemoryFolderSecurity::list_folder(std::u16string_view folder,
                                                std::vector<FolderItem>& items) const {
    if (const std::uint32_t code = injected(SecurityOp::list_folder, folder))
        return code;
    if (!files_.folder_exists(folder))
        return status::path_not_found;
    // items_in returns normalised names, so joining them to the normalised folder gives exactly
    // the keys mark_link and set_access stored. For example, "c:/data" and "NEW" give
    // "C:\DATA\NEW".
    const std::u16string normal = normalise_path(folder);
    items = files_.items_in(folder);
    for (FolderItem& item : items)
        item.is_link = links_.count(normal + u"\\" + item.name) != 0;
    return 0;
}

void MemoryFolderSecurity::create_protected_folder(std::u16string_view folder) {
    // Recorded before the fault check, so a test sees the attempt even when the hook makes it
    // throw.
    changes.push_back({SecurityOp::create_protected_folder, normalise_path(folder)});
    if (const std::uint32_t code = injected(SecurityOp::create_protected_folder, folder))
        throw IoError(
            "Map kan niet worden aangemaakt: " + to_utf8(folder) + " (code " + std::to_string(code) + ")",
            code);
    files_.create_folder(folder);
    access_[normalise_path(folder)] = protected_folder_access();
}

void MemoryFolderSecurity::protect_folder(std::u16string_view folder) {
    changes.push_back({SecurityOp::protect_folder, normalise_path(folder)});
    if (const std::uint32_t code = injected(SecurityOp::protect_folder, folder))
        throw IoError("Toegangsrechten kunnen niet worden ingesteld: " + to_utf8(folder) + " (code " +
                          std::to_string(code) + ")",
                      code);
    // Access is set before after_protect runs, so the hook can overwrite it or change the folder
    // as if done after protection.
    access_[normalise_path(folder)] = protected_folder_access();
    if (after_protect)
        after_protect();
}

void MemoryFolderSecurity::set_access(std::u16string_view folder, FolderAccess access) {
    // Creates the folder and its parents, so read_access and list_folder find it instead of
    // returning path_not_found.
    files_.add_folder(folder);
    if (access.is_link)
        links_.insert(normalise_path(folder));
    access_[normalise_path(folder)] = std::move(access);
}

FolderAccess MemoryFolderSecurity::access_of(std::u16string_view folder) const {
    const auto it = access_.find(normalise_path(folder));
    // A folder never given access reads as protected, matching what create and protect assign.
    return it != access_.end() ? it->second : protected_folder_access();
}

void MemoryFolderSecurity::mark_link(std::u16string_view path) {
    links_.insert(normalise_path(path));
}

}  // namespace movra
