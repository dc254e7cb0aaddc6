#pragma once
// What the install action puts in place.
#include <string>
#include <vector>

#include "core/install_context.h"
#include "platform/files.h"

namespace movra {

struct Deployment {
    std::u16string source;
    std::u16string target;
};

// The link application, its toolbar bitmap and the practice-data editor, from beside the installer, and
// the installer itself, which Apps & features starts to remove them.
std::vector<Deployment> deployed_files(const InstallContext& context);

inline std::vector<std::u16string> deployment_targets(const std::vector<Deployment>& deployments) {
    std::vector<std::u16string> targets;
    for (const Deployment& file : deployments)
        targets.push_back(file.target);
    return targets;
}

// Puts each file in place: a target that is its own source counts as placed and is left alone, any other
// is replaced whole or not at all. Returns the targets that could not be put in place.
std::vector<std::u16string> deploy_files(FileSystem& files, const std::vector<Deployment>& deployments);

}  // namespace movra
