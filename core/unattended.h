#pragma once
// The front part of an install without any window, for a deployment tool or a start-up script: the start-up
// checks, the practice data from the two files (beside the installer, else in the program folder), the
// checks a save makes on them, and the two files put into the program folder. The install's own steps
// follow it.
#include <optional>
#include <string>

#include "core/exit_code.h"
#include "core/install_context.h"
#include "core/practice_files.h"
#include "core/user_table.h"
#include "platform/platform.h"

namespace movra {

struct UnattendedOptions {
    // The folder given with /dir=, taken as the program-folder chooser takes a chosen one.
    std::optional<std::u16string> folder;
};

enum class DataSource { none, beside_installer, program_folder };

struct UnattendedPreparation {
    ExitCode code = ExitCode::other_error;
    std::u16string message;  // why it stopped, in Dutch, for the install log; empty when done
    InstallContext context;
    PracticeRecord record;
    UserTable users;
    DataSource source = DataSource::none;
};

// Reads and checks; writes only when every check passed and the data came from beside the installer (the
// program folder, secured, and the two files in it, each replaced whole). Never throws.
UnattendedPreparation prepare_unattended_install(Platform& platform, const UnattendedOptions& options);

}  // namespace movra
