/*
 * Works out where the install folder and its copy of the installer lie, and writes the Apps &
 * features uninstall entry under HKEY_LOCAL_MACHINE from them. register_for_removal sizes the
 * deployed files and writes the entry. It turns a SystemError into one report line through the
 * callback instead of letting the install fail.
 */
#include "core/uninstall_entry.h"

#include "platform/errors.h"
#include "platform/utf8.h"

namespace movra {

std::u16string install_folder_path(const InstallContext& context) {
    std::u16string folder = context.movra_loc;
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    return folder + u"\\install";
}

std::u16string installer_copy_path(const InstallContext& context) {
    return install_folder_path(context) + u"\\" + installer_copy_name;
}

InstallerCopy installer_copy(const InstallContext& context) {
    return {context.install_prog, installer_copy_path(context)};
}

std::uint32_t estimated_size_kb(const FileSystem& files, const std::vector<std::u16string>& paths) {
    std::uint64_t bytes = 0;
    for (const auto& path : paths)
        if (files.file_exists(path))
            bytes += files.read_file(path).size();
    // Missing files add nothing; the byte total is rounded up to whole kilobytes: 0 bytes gives 0,
    // 1 to 1024 give 1, 1025 gives 2.
    return static_cast<std::uint32_t>((bytes + 1023) / 1024);
}

namespace {

// Appended piece by piece: GCC 12's optimiser warns falsely (-Wrestrict) on a literal put before a
// temporary string.
std::u16string quoted(std::u16string_view path) {
    std::u16string text;
    text.reserve(path.size() + 2);
    text += u'"';
    text += path;
    text += u'"';
    return text;
}

}  // namespace

void write_uninstall_entry(Registry& registry, const InstallContext& context, std::uint32_t size_kb) {
    // Quoted so that a path with spaces stays one argument in both command lines; DisplayIcon
    // takes the same path unquoted.
    const std::u16string copy = quoted(installer_copy_path(context));
    std::unique_ptr<RegKey> entry = registry.create_key(RegRoot::local_machine, uninstall_key);
    entry->write_text(u"DisplayName", u"Movra koppeling Zorvex", RegType::sz);
    entry->write_text(u"DisplayVersion", u"1.0", RegType::sz);
    entry->write_text(u"Publisher", u"Movra", RegType::sz);
    entry->write_text(u"InstallLocation", context.movra_loc, RegType::sz);
    entry->write_text(u"DisplayIcon", installer_copy_path(context), RegType::sz);
    entry->write_text(u"UninstallString", copy + u" " + uninstall_switch, RegType::sz);
    entry->write_text(u"QuietUninstallString", copy + u" " + uninstall_switch + u" " + silent_switch,
                      RegType::sz);
    entry->write_dword(u"NoModify", 1);
    entry->write_dword(u"NoRepair", 1);
    entry->write_dword(u"EstimatedSize", size_kb);
}

std::u16string uninstall_entry_failure_line(const std::string& reason) {
    return u"Verwijderinformatie niet geschreven: " + from_utf8(reason);
}

void register_for_removal(Platform& platform, const InstallContext& context,
                          const std::vector<std::u16string>& deployed,
                          const std::function<void(const std::u16string&)>& failure_line) {
    try {
        write_uninstall_entry(platform.registry, context, estimated_size_kb(platform.files, deployed));
    } catch (const SystemError& error) {
        std::string reason = error.what();
        // The code is added only when the message does not already carry one, so it shows once.
        if (reason.find("(code ") == std::string::npos)
            reason += " (code " + std::to_string(error.code()) + ")";
        failure_line(uninstall_entry_failure_line(reason));
    }
}

}  // namespace movra
