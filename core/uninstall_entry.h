#pragma once
// The entry in Apps & features: what it shows and how it starts the removal. It lives under
// HKEY_LOCAL_MACHINE in the 32-bit view, beside the entries of the other 32-bit programs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/install_context.h"
#include "platform/platform.h"

namespace movra {

inline constexpr char16_t uninstall_key[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Movra_webapp";
// The installer's own copy in the install folder, which Apps & features starts to remove the program.
inline constexpr char16_t installer_copy_name[] = u"movra_install.exe";
inline constexpr char16_t uninstall_switch[] = u"/uninstall";
inline constexpr char16_t silent_switch[] = u"/silent";

// `<movra_loc>\install`, with one separator whether or not `movra_loc` ends with one.
std::u16string install_folder_path(const InstallContext& context);
std::u16string installer_copy_path(const InstallContext& context);

// Where the installer copies itself from and to: the running installer into the install folder, placed by
// the same rules as the other deployed files.
struct InstallerCopy {
    std::u16string source;
    std::u16string target;
};
InstallerCopy installer_copy(const InstallContext& context);

// The sum of the sizes of the files that exist, in whole kilobytes rounded up, as EstimatedSize counts.
std::uint32_t estimated_size_kb(const FileSystem& files, const std::vector<std::u16string>& paths);

// Creates or updates the entry. Throws RegistryError with the system code when a key or value cannot be
// written; what was written before it stays.
void write_uninstall_entry(Registry& registry, const InstallContext& context, std::uint32_t size_kb);

// The progress and log line of an entry that could not be written; the install goes on without it.
std::u16string uninstall_entry_failure_line(const std::string& reason);

// The install's last registration, once the files are in place: the entry with the size of `deployed`
// (the targets). A failure is told to `failure_line` as one line and stops nothing.
void register_for_removal(Platform& platform, const InstallContext& context,
                          const std::vector<std::u16string>& deployed,
                          const std::function<void(const std::u16string&)>& failure_line);

}  // namespace movra
