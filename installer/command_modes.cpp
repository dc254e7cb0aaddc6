/*
 * Runs the installer's modes that are started by switches: it parses the process command line,
 * then shows usage or an error box, runs the unattended install, or removes the link application
 * with questions in message boxes or with none. Each mode maps its outcome to an ExitCode.
 * run_command_line_mode turns that code, or any exception that escapes, into the process exit
 * status, and returns nothing only in window mode so that the normal window runs.
 */
#include "installer/command_modes.h"

#include <windows.h>

#include "core/command_line.h"
#include "core/uninstall.h"
#include "installer/unattended_install.h"
#include "platform/errors.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "widgets/application.h"
#include "widgets/win32/win32_dialogs.h"

namespace movra {
namespace {

constexpr wchar_t box_title[] = L"movra_install";

// The box is task-modal and brought to the foreground because no window of ours may exist; a zero
// answer means MessageBoxW failed and becomes a SystemError carrying GetLastError.
int box(const std::u16string& text, UINT type) {
    const int answer =
        MessageBoxW(nullptr, win32::wide(text).c_str(), box_title, type | MB_SETFOREGROUND | MB_TASKMODAL);
    if (answer == 0) {
        const DWORD code = GetLastError();
        throw SystemError("MessageBoxW (code " + std::to_string(code) + ")", code);
    }
    return answer;
}

// Interactive answers for the removal, each question one Yes/No box.
class BoxQuestions : public RemovalQuestions {
  public:
    bool confirm_removal(const std::u16string& question) override {
        return box(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    // No is the default button: Enter keeps the practice's data.
    bool remove_data_files(const std::u16string& question) override {
        return box(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
};

// The order of the checks matters: nothing installed wins over cancelled, and only a removal that
// was found, not cancelled and without errors counts as done.
ExitCode removal_exit(const RemovalResult& result) {
    if (!result.found)
        return ExitCode::nothing_installed;
    if (result.cancelled)
        return ExitCode::removal_cancelled;
    return result.errors.empty() ? ExitCode::done : ExitCode::removal_incomplete;
}

ExitCode remove(Platform& platform, bool silent) {
    InstallContext context;
    set_install_context(context, platform, ProgramKind::installer);
    if (silent) {
        SilentRemoval questions;
        return removal_exit(remove_link_application(platform, context, questions));
    }
    BoxQuestions questions;
    const RemovalResult result = remove_link_application(platform, context, questions);
    // A cancelled removal ends without a box; otherwise the summary is an information box only
    // when the entry was found and nothing failed, and a warning in every other case.
    if (!result.cancelled)
        box(removal_closing_message(result),
            result.errors.empty() && result.found ? MB_ICONINFORMATION : MB_ICONWARNING);
    return removal_exit(result);
}

ExitCode install(Platform& platform, const CommandLine& command) {
    const UnattendedPreparation prepared = prepare_unattended_install(platform, {.folder = command.folder});
    if (prepared.code != ExitCode::done)
        return prepared.code;
    // The install log is the report window's text; the window itself never shows.
    ui::Win32Dialogs dialogs{platform.files};
    ui::Application application(dialogs);
    return run_unattended_install(platform, prepared);
}

ExitCode run(const CommandLine& command) {
    switch (command.mode) {
        case RunMode::usage:
            box(usage_text(), MB_OK | MB_ICONINFORMATION);
            return ExitCode::done;
        case RunMode::invalid:
            box(u"Onbekende opdracht: " + command.problem + u"\r\n\r\n" + usage_text(),
                MB_OK | MB_ICONWARNING);
            return ExitCode::invalid_arguments;
        // Window mode is filtered out before run is called, so reaching it here falls through to
        // other_error.
        case RunMode::window:
            break;
        case RunMode::silent_install: {
            // Each mode that touches the machine builds its own Win32Platform; usage and invalid
            // need none.
            Win32Platform machine;
            return install(machine.platform, command);
        }
        case RunMode::uninstall:
        case RunMode::silent_uninstall: {
            Win32Platform machine;
            return remove(machine.platform, command.mode == RunMode::silent_uninstall);
        }
    }
    return ExitCode::other_error;
}

}  // namespace

std::optional<int> run_command_line_mode() {
    const CommandLine command = parse_command_line(split_command_line(win32::from_wide(GetCommandLineW())));
    if (command.mode == RunMode::window)
        return std::nullopt;
    try {
        return exit_status(run(command));
    } catch (const std::exception& error) {
        // Only the interactive removal reports the exception in a box; the silent modes and the
        // install leave it to the exit code.
        if (command.mode == RunMode::uninstall) {
            try {
                box(u"De koppelapplicatie kan niet worden verwijderd: " + from_utf8(error.what()),
                    MB_OK | MB_ICONERROR);
            } catch (const std::exception&) {
                // The exit code below says it as well.
            }
        }
        return exit_status(ExitCode::other_error);
    }
}

}  // namespace movra
