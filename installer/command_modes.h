#pragma once
// What the installer does when started with switches (Apps & features, an IT provider's script): the
// removal, the unattended install and the usage text. Without switches nothing here runs.
#include <optional>

namespace movra {

// The exit code of the run the switches ask for; nullopt when there are none and the installer's window
// shows as always.
std::optional<int> run_command_line_mode();

}  // namespace movra
