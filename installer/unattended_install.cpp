#include "installer/unattended_install.h"

#include "core/plugin_registration.h"
#include "core/program_folder_guard.h"
#include "core/report.h"
#include "core/uninstall_entry.h"
#include "installer/deployment.h"
#include "installer/report_window.h"
#include "platform/errors.h"

namespace movra {

// The same steps, in the same order, as the install button's action.
// TODO(merge): run the install use case here once it exists, with its lines going to the log.
ExitCode run_unattended_install(Platform& platform, const UnattendedPreparation& prepared) {
    const InstallContext& context = prepared.context;
    std::vector<std::u16string> progress{u"Start installatie."};
    ExitCode code = ExitCode::done;
    try {
        if (!write_plugin_key(platform.registry, RegRoot::current_user, context,
                              [&] { progress.push_back(u"Registry."); }) ||
            !write_plugin_key(platform.registry, RegRoot::local_machine, context))
            return ExitCode::other_error;
        progress.push_back(u"Programma map controle.");
        secure_own_folder(platform, context, OwnFolder::program);
        secure_own_folder(platform, context, OwnFolder::install);
        progress.push_back(u"Programma installatie in " + context.movra_loc);
        const std::vector<Deployment> deployments = deployed_files(context);
        const std::vector<std::u16string> shortfall =
            install_shortfall_lines(deploy_files(platform.files, deployments));
        if (shortfall.empty())
            progress.push_back(u"installatie succesvol afgerond.");
        else
            code = ExitCode::files_not_all_placed;
        progress.insert(progress.end(), shortfall.begin(), shortfall.end());
        register_for_removal(platform, context, deployment_targets(deployments),
                             [&](const std::u16string& line) { progress.push_back(line); });

        TForm2 report;
        report.RichEdit1.clear();
        report.RichEdit1.set_tab_stops_points(
            {std::begin(report_tab_stops_points), std::end(report_tab_stops_points)});
        for (auto& line : info_report_lines(context, prepared.record, prepared.users))
            report.RichEdit1.append(std::move(line));
        for (auto& line : progress)
            report.RichEdit1.append(std::move(line));
        platform.files.write_file(
            install_folder_path(context) + u"\\" + install_log_name(platform.system.local_time()),
            report.RichEdit1.to_rtf());
    } catch (const UnsafeFolderError&) {
        return ExitCode::folder_refused;
    } catch (const std::exception&) {
        return ExitCode::other_error;
    }
    return code;
}

}  // namespace movra
