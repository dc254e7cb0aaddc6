#include "installer/unattended_install.h"

#include "core/install.h"
#include "core/program_folder_guard.h"
#include "installer/report_window.h"
#include "platform/errors.h"

namespace movra {
namespace {

// Nobody watches: the lines go to the install log only, and whether every file was placed comes with the
// result.
class Unwatched final : public InstallProgress {
  public:
    void line(std::u16string) override {}
    void all_files_placed() override {}
};

// The questions end the install whatever the answer; the exit code says which one it was.
class Unasked final : public InstallQuestions {
  public:
    void host_missing(const std::u16string&) override {}
    void registration_refused(const std::u16string&) override {}
};

}  // namespace

ExitCode run_unattended_install(Platform& platform, const UnattendedPreparation& prepared) {
    try {
        Unwatched progress;
        Unasked questions;
        // The log is the report window's text, as after an install with a window; the window is never shown.
        TForm2 report;
        const InstallResult result = install_link_application({.platform = platform,
                                                               .context = prepared.context,
                                                               .practice = prepared.record,
                                                               .users = prepared.users,
                                                               .progress = progress,
                                                               .questions = questions,
                                                               .report = report.document,
                                                               .log_every_line = true});
        switch (result.end) {
            case InstallEnd::host_missing:
                return ExitCode::host_not_installed;
            case InstallEnd::registration_refused:
                return ExitCode::other_error;
            case InstallEnd::ran_through:
                break;
        }
        return result.all_files_placed ? ExitCode::done : ExitCode::files_not_all_placed;
    } catch (const UnsafeFolderError&) {
        return ExitCode::folder_refused;
    } catch (const std::exception&) {
        return ExitCode::other_error;
    }
}

}  // namespace movra
