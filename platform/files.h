#pragma once
// Files and folders, in Windows paths. Byte-level on purpose: line handling and the ANSI code page live
// once in text_file.h for every backend.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace movra {

// Which file a path leads to, as Windows tells it: two paths name the same file when both numbers agree,
// however differently the paths are spelt.
struct FileIdentity {
    std::uint32_t volume_serial = 0;
    std::uint64_t file_index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A drive as the folder dialog offers it: its root ("C:\\"), and whether it is a fixed disk.
struct Drive {
    std::u16string root;
    bool fixed = false;
    bool operator==(const Drive&) const = default;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // A link to a folder counts as a folder.
    virtual bool folder_exists(std::u16string_view path) const = 0;
    virtual bool file_exists(std::u16string_view path) const = 0;
    // One level only: the parent must exist. Throws IoError with the system code.
    virtual void create_folder(std::u16string_view path) = 0;
    // Returns the system code, 0 on success.
    virtual std::uint32_t delete_file(std::u16string_view path) = 0;
    // Never overwrites an existing target. Returns the system code, 0 on success.
    virtual std::uint32_t copy_file(std::u16string_view from, std::u16string_view to) = 0;
    // Files (not folders) whose names match the wildcard, letter case ignored, hidden and system files
    // included. `pattern` is a folder followed by a name pattern, e.g. "C:\zorvex\*.DAT".
    virtual std::size_t count_matching_files(std::u16string_view pattern) const = 0;
    // The names of the folders directly inside `folder`, in the system's order; hidden ones, "." and ".."
    // left out. Throws IoError with the system code when the folder cannot be read, as when it is missing.
    virtual std::vector<std::u16string> list_folders(std::u16string_view folder) const = 0;
    // The drives there are, in the system's order. Throws IoError with the system code.
    virtual std::vector<Drive> drives() const = 0;
    // The absolute form of `path` as Windows reads it: "." and ".." resolved, forward slashes made
    // backslashes, a path from the root given its drive; a trailing separator stays. Looks at no folder.
    // Returns the system code, 0 on success.
    virtual std::uint32_t full_path(std::u16string_view path, std::u16string& full) const = 0;

    // The whole file. Throws IoError when it cannot be opened or read.
    virtual std::string read_file(std::u16string_view path) const = 0;
    // Creates or truncates the file, writes all bytes and flushes them to disk. Throws IoError.
    virtual void write_file(std::u16string_view path, std::string_view bytes) = 0;
    // Moves `from` over `to`, replacing it, written through to disk. Throws IoError.
    virtual void replace_file(std::u16string_view from, std::u16string_view to) = 0;
    // The identity of an existing file. Returns the system code, 0 on success.
    virtual std::uint32_t identify_file(std::u16string_view path, FileIdentity& identity) const = 0;

    // Removes a folder that holds nothing. Returns the system code, 0 on success (145 when it is not
    // empty, 2 or 3 when it does not exist).
    virtual std::uint32_t delete_empty_folder(std::u16string_view path) = 0;
    // Has Windows remove the file, or the then empty folder, when the computer next starts; for what is in
    // use now (a running program). Needs administrator rights. Returns the system code, 0 on success.
    virtual std::uint32_t delete_at_restart(std::u16string_view path) = 0;
    // The names (without folder) of the files that `pattern` matches, as count_matching_files counts them.
    // Returns the system code, 0 on success; a missing folder or no match is 0 with no names.
    virtual std::uint32_t list_matching_files(std::u16string_view pattern,
                                              std::vector<std::u16string>& names) const = 0;
};

// Both paths lead to one existing file. A file that cannot be identified is taken for a different one.
bool same_file(const FileSystem& files, std::u16string_view first, std::u16string_view second);

// Makes the new content of `path` under a temporary name beside it (`make_temporary` creates that file
// and throws IoError when it cannot) and moves it over `path`. On any failure the old file stays as it
// was, the temporary file is removed and the error is thrown on.
void replace_through_temporary(FileSystem& files, std::u16string_view path,
                               const std::function<void(const std::u16string& temporary)>& make_temporary);

// Creates the folder when no folder of that name exists. Only the last level is created.
void ensure_folder(FileSystem& files, std::u16string_view path);

}  // namespace movra
