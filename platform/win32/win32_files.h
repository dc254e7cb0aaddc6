/*
 * Implements the FileSystem interface with Win32 file calls, converting each char16_t path to a
 * wide string on every call. Failures come back in one of three ways. create_folder, list_folders,
 * drives, read_file, write_file and replace_file throw IoError. The methods returning
 * std::uint32_t hand back the system code, with 0 for success. The existence checks simply answer
 * false.
 */
#pragma once
// Files and folders through kernel32.
#include "platform/files.h"

namespace movra {

class Win32FileSystem : public FileSystem {
  public:
    bool folder_exists(std::u16string_view path) const override;
    bool file_exists(std::u16string_view path) const override;
    void create_folder(std::u16string_view path) override;
    std::uint32_t delete_file(std::u16string_view path) override;
    std::uint32_t copy_file(std::u16string_view from, std::u16string_view to) override;
    // Never fails: a missing or unsearchable pattern counts 0, and folders are not counted.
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
    // Appends to names without clearing them; a missing file or path returns 0 with nothing added.
    std::uint32_t list_matching_files(std::u16string_view pattern,
                                      std::vector<std::u16string>& names) const override;
};

}  // namespace movra
