#include "core/deployment.h"

#include "core/uninstall_entry.h"

#include "platform/errors.h"
#include "platform/utf8.h"

namespace movra {

std::vector<Deployment> deployed_files(const InstallContext& c) {
    const InstallerCopy installer = installer_copy(c);
    return {
        {c.movrabron + u"\\" + c.movra_prognaam, c.movra_loc + u"\\" + c.movra_prognaam},
        {c.movra_bron_icon, c.iconpad},
        {c.installprog_startpad + u"\\" + c.praktijknaam_prog,
         c.movra_loc + u"\\install\\" + c.praktijknaam_prog},
        {installer.source, installer.target},
    };
}

namespace {

// The copy goes to a temporary name first, so that a copy that fails part-way, or a target that cannot
// be replaced (a running link application), leaves the installed file as it was.
bool place_file(FileSystem& files, const Deployment& file) {
    if (!files.file_exists(file.source))
        return false;
    // Started from the program folder itself: the file is already where it belongs.
    if (same_file(files, file.source, file.target))
        return true;
    try {
        replace_through_temporary(files, file.target, [&](const std::u16string& temporary) {
            if (const std::uint32_t code = files.copy_file(file.source, temporary))
                throw IoError("Bestand kan niet worden gekopieerd: " + to_utf8(temporary) + " (code " +
                                  std::to_string(code) + ")",
                              code);
        });
    } catch (const IoError&) {
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::u16string> deploy_files(FileSystem& files, const std::vector<Deployment>& deployments) {
    std::vector<std::u16string> not_placed;
    for (const Deployment& file : deployments)
        if (!place_file(files, file))
            not_placed.push_back(file.target);
    return not_placed;
}

}  // namespace movra
