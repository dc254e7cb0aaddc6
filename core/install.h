#pragma once
// The install: the host check, the plug-in registration under both roots, the program folder and its
// install folder, the files, the Apps & features entry, the information report and the install log, in that
// order. What the
// user sees of it goes through three small interfaces, so the same steps run with a window or without one.
#include <string>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "core/report.h"
#include "core/user_table.h"
#include "platform/platform.h"

namespace movra {

// Hears how the install goes, as it goes.
class InstallProgress {
  public:
    virtual ~InstallProgress() = default;
    // One line of progress: a step that starts or a file that was not placed.
    virtual void line(std::u16string text) = 0;
    // Every file is in place: the link application is installed. Comes before the line that says so, and
    // before the report and the log are made.
    virtual void all_files_placed() = 0;
};

// The two questions the install can put to the user; each ends the install, whatever the answer.
class InstallQuestions {
  public:
    virtual ~InstallQuestions() = default;
    // The host is not installed on this machine.
    virtual void host_missing(const std::u16string& message) = 0;
    // The plug-in key cannot be made under one of the roots; the program ends after it.
    virtual void registration_refused(const std::u16string& message) = 0;
};

// What one install run works with. The practice and the users go into the report only.
struct InstallRun {
    Platform& platform;
    const InstallContext& context;
    const PracticeRecord& practice;
    const UserTable& users;
    InstallProgress& progress;
    InstallQuestions& questions;
    // The information report is written here, the files that were not placed below it, and the install
    // log is saved from it.
    ReportDocument& report;
    // Without a window nobody sees the progress: the log then ends with every progress line instead.
    bool log_every_line = false;
};

enum class InstallEnd {
    host_missing,          // nothing was done
    registration_refused,  // the program must end: without its registration the link application never starts
    ran_through,           // registered, folders made, every file tried, the log saved
};

struct InstallResult {
    InstallEnd end;
    bool all_files_placed = false;
    bool terminate() const { return end == InstallEnd::registration_refused; }
};

// Runs the install. A folder that must be refused stops it with UnsafeFolderError before the host is told
// about it; a value or action key that cannot be written throws RegistryError, a folder that cannot be made
// or a log that cannot be written IoError, each leaving what was done before it.
InstallResult install_link_application(const InstallRun& run);

// Where the log of an install at `time` goes: the program folder's install folder.
std::u16string install_log_path(const InstallContext& context, const LocalTime& time);

}  // namespace movra
