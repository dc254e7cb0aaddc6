/*
 * Lists the three files an install places (program, icon and installer copy), copies them while
 * collecting the targets that were not placed, and derives the paths again after a new program
 * folder is chosen.
 */
#include "installer/deployment.h"

namespace movra {

std::vector<Deployment> deployed_files(const InstallContext& c) {
    return {
        {c.movrabron + u"\\" + c.movra_prognaam, c.movra_loc + u"\\" + c.movra_prognaam},
        {c.movra_bron_icon, c.iconpad},
        {c.installprog_startpad + u"\\" + c.praktijknaam_prog, c.movra_loc + u"\\install\\" + c.praktijknaam_prog},
    };
}

std::vector<std::u16string> deploy_files(FileSystem& files, const std::vector<Deployment>& deployments) {
    std::vector<std::u16string> not_placed;
    for (const auto& [source, target] : deployments) {
        // A missing source counts as not placed, and its target is what gets reported.
        if (!files.file_exists(source)) {
            not_placed.push_back(target);
            continue;
        }
        // A target in use cannot be deleted; the copy then fails too and the old file stays.
        files.delete_file(target);
        if (files.copy_file(source, target) != 0) not_placed.push_back(target);
    }
    return not_placed;
}

void apply_chosen_program_folder(InstallContext& c) {
    c.startpad = c.progpad;
    // movra_loc and every derived path follow the chosen folder, so deployed_files gives the new
    // targets only after this runs.
    c.movra_loc = program_folder_for(c.progpad);
    derive_program_paths(c);
}

}  // namespace movra
