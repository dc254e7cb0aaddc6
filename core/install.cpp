#include "core/install.h"

#include "core/deployment.h"
#include "core/plugin_registration.h"
#include "core/program_folder_guard.h"
#include "core/uninstall_entry.h"

namespace movra {
std::u16string install_log_path(const InstallContext& context, const LocalTime& time) {
    return context.movra_loc + u"\\install\\" + install_log_name(time);
}

InstallResult install_link_application(const InstallRun& run) {
    Platform& platform = run.platform;
    const InstallContext& context = run.context;
    std::vector<std::u16string> said;
    const auto say = [&](std::u16string line) {
        said.push_back(line);
        run.progress.line(std::move(line));
    };
    say(u"Start installatie.");
    if (!host_installed(platform.registry, context)) {
        run.questions.host_missing(context.melding_nietok);
        return {InstallEnd::host_missing};
    }
    // A program folder that must be refused stops the install before the host is told about it.
    check_own_folder(platform, context, OwnFolder::program);
    check_own_folder(platform, context, OwnFolder::install);
    const bool registered =
        write_plugin_key(platform.registry, RegRoot::current_user, context, [&] { say(u"Registry."); }) &&
        write_plugin_key(platform.registry, RegRoot::local_machine, context);
    if (!registered) {
        run.questions.registration_refused(context.melding_sleutel_nietok);
        return {InstallEnd::registration_refused};
    }

    say(u"Programma map controle.");
    secure_own_folder(platform, context, OwnFolder::program);
    secure_own_folder(platform, context, OwnFolder::install);
    say(u"Programma installatie in " + context.movra_loc);
    const std::vector<Deployment> deployments = deployed_files(context);
    const std::vector<std::u16string> shortfall =
        install_shortfall_lines(deploy_files(platform.files, deployments));
    // Only a complete install is called installed: a file that was not placed needs another run.
    if (shortfall.empty()) {
        run.progress.all_files_placed();
        say(u"installatie succesvol afgerond.");
    }
    for (const auto& line : shortfall)
        say(line);
    // The log is what the practice keeps: it ends as the progress does when something is missing.
    std::vector<std::u16string> log_tail = shortfall;
    register_for_removal(platform, context, deployment_targets(deployments), [&](const std::u16string& line) {
        say(line);
        log_tail.push_back(line);
    });

    write_info_report(run.report, context, run.practice, run.users);
    for (const auto& line : run.log_every_line ? said : log_tail)
        run.report.append(line);
    platform.files.write_file(install_log_path(context, platform.system.local_time()), run.report.to_rtf());
    return {InstallEnd::ran_through, shortfall.empty()};
}

}  // namespace movra
