#include "core/install.h"

#include "core/deployment.h"
#include "core/plugin_registration.h"
#include "core/program_folder_guard.h"

namespace movra {
namespace {

bool register_plugin(const InstallRun& run) {
    Registry& registry = run.platform.registry;
    return write_plugin_key(registry, RegRoot::current_user, run.context,
                            [&run] { run.progress.line(u"Registry."); }) &&
           write_plugin_key(registry, RegRoot::local_machine, run.context);
}

}  // namespace

std::u16string install_log_path(const InstallContext& context, const LocalTime& time) {
    return context.movra_loc + u"\\install\\" + install_log_name(time);
}

InstallResult install_link_application(const InstallRun& run) {
    Platform& platform = run.platform;
    const InstallContext& context = run.context;
    run.progress.line(u"Start installatie.");
    if (!host_installed(platform.registry, context)) {
        run.questions.host_missing(context.melding_nietok);
        return {InstallEnd::host_missing};
    }
    // A program folder that must be refused stops the install before the host is told about it.
    check_own_folder(platform, context, OwnFolder::program);
    check_own_folder(platform, context, OwnFolder::install);
    if (!register_plugin(run)) {
        run.questions.registration_refused(context.melding_sleutel_nietok);
        return {InstallEnd::registration_refused};
    }

    run.progress.line(u"Programma map controle.");
    secure_own_folder(platform, context, OwnFolder::program);
    secure_own_folder(platform, context, OwnFolder::install);
    run.progress.line(u"Programma installatie in " + context.movra_loc);
    const std::vector<std::u16string> shortfall =
        install_shortfall_lines(deploy_files(platform.files, deployed_files(context)));
    // Only a complete install is called installed: a file that was not placed needs another run.
    if (shortfall.empty()) {
        run.progress.all_files_placed();
        run.progress.line(u"installatie succesvol afgerond.");
    }
    for (const auto& line : shortfall)
        run.progress.line(line);

    write_info_report(run.report, context, run.practice, run.users);
    // The log is what the practice keeps: it ends as the progress does when files are missing.
    for (const auto& line : shortfall)
        run.report.append(line);
    platform.files.write_file(install_log_path(context, platform.system.local_time()), run.report.to_rtf());
    return {InstallEnd::ran_through, shortfall.empty()};
}

}  // namespace movra
