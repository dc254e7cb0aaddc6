#pragma once
// The install's own steps without any window, after the unattended front part has checked and placed the
// practice data: registration with the host, the folders, the files, the Apps & features entry and the
// install log, which gets the progress lines a window would show. Needs a ui::Application (the log is the
// report window's text), which is never shown.
#include "core/exit_code.h"
#include "core/unattended.h"

namespace movra {

// `prepared.code` must be ExitCode::done. Never throws.
ExitCode run_unattended_install(Platform& platform, const UnattendedPreparation& prepared);

}  // namespace movra
