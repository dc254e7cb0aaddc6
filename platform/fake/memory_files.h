#pragma once
// A file system in memory for tests: drive C: exists (a fixed disk; more can be added), names compare without
// regard to letter case (and come back in upper case), runs of separators count as one, and any operation can
// be made to fail. Every file has an identity of its own that stays with it when it is moved over another.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folder_security.h"

namespace movra {

enum class FileOp {
    create_folder,
    delete_file,
    copy_file,
    read_file,
    write_file,
    replace_file,
    identify_file,
    delete_folder,
    delete_at_restart,
    list_folders,
    drives
};

class MemoryFileSystem : public FileSystem {
  public:
    MemoryFileSystem();

    bool folder_exists(std::u16string_view path) const override;
    bool file_exists(std::u16string_view path) const override;
    void create_folder(std::u16string_view path) override;
    std::uint32_t delete_file(std::u16string_view path) override;
    std::uint32_t copy_file(std::u16string_view from, std::u16string_view to) override;
    std::size_t count_matching_files(std::u16string_view pattern) const override;
    std::vector<std::u16string> list_folders(std::u16string_view folder) const override;
    std::vector<Drive> drives() const override;
    std::uint32_t full_path(std::u16string_view path, std::u16string& full) const override;
    std::string read_file(std::u16string_view path) const override;
    void write_file(std::u16string_view path, std::string_view bytes) override;
    void replace_file(std::u16string_view from, std::u16string_view to) override;
    std::uint32_t identify_file(std::u16string_view path, FileIdentity& identity) const override;
    std::uint32_t delete_empty_folder(std::u16string_view path) override;
    std::uint32_t delete_at_restart(std::u16string_view path) override;
    std::uint32_t list_matching_files(std::u16string_view pattern,
                                      std::vector<std::u16string>& names) const override;

    // Test set-up and inspection. Folders are created with their parents.
    void add_folder(std::u16string_view path);
    void add_file(std::u16string_view path, std::string_view bytes = {});
    // Another drive after C: (a fixed disk), with its root folder.
    void add_drive(std::u16string_view root, bool fixed);
    std::string contents(std::u16string_view path) const;  // "" when absent
    // Every file, by its normalised (upper-case) path.
    std::map<std::u16string, std::string> snapshot() const;
    // The files and folders directly inside a folder, by their normalised (upper-case) names.
    std::vector<FolderItem> items_in(std::u16string_view folder) const;
    // What delete_at_restart was given, normalised, in order: the files and folders a restart would take.
    std::vector<std::u16string> scheduled_at_restart;

    // Decides per call whether an operation fails: return a system code, or 0 to let it pass.
    // For write_file and copy_file the path is the file written; `partial_write` bytes still reach it
    // before the failure.
    std::function<std::uint32_t(FileOp, std::u16string_view path)> fault;
    std::size_t partial_write = 0;

  private:
    std::uint32_t injected(FileOp op, std::u16string_view path) const;
    // Stores the bytes under the normalised path; a file that is new there gets a new identity.
    void store(const std::u16string& normal, std::string bytes);

    std::vector<Drive> drives_{{u"C:\\", true}};
    std::set<std::u16string> folders_;
    std::map<std::u16string, std::string> files_;
    std::map<std::u16string, std::uint64_t> file_indexes_;
    std::uint64_t next_file_index_ = 1;
};

// Upper case, forward slashes turned into backslashes, runs of backslashes collapsed, no trailing one.
std::u16string normalise_path(std::u16string_view path);

}  // namespace movra
