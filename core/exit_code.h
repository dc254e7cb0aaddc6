#pragma once
// What the installer reports to whoever started it without a window (a deployment tool, a start-up script,
// Apps & features): one distinct code per reason, so that a script can tell what to fix.
namespace movra {

enum class ExitCode : int {
    done = 0,
    not_administrator = 10,
    host_not_installed = 11,
    data_missing = 12,
    duplicate_names = 13,
    database_folder_refused = 14,
    unstorable_characters = 15,
    folder_refused = 16,
    files_not_all_placed = 17,
    other_error = 18,
    invalid_arguments = 19,
    nothing_installed = 20,
    removal_incomplete = 21,
    removal_cancelled = 22,
};

inline int exit_status(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace movra
