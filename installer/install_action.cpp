// The install action: registers the plug-in with the host, puts the files in place and keeps a log.
#include "core/plugin_registration.h"
#include "core/program_folder_guard.h"
#include "core/report.h"
#include "core/uninstall_entry.h"
#include "installer/deployment.h"
#include "installer/main_window.h"

namespace movra {

bool TForm1::register_plugin() {
    Registry& registry = platform_.registry;
    const bool registered = write_plugin_key(registry, RegRoot::current_user, context,
                                             [this] { Form3->Memo1.append(u"Registry."); }) &&
                            write_plugin_key(registry, RegRoot::local_machine, context);
    if (!registered) {
        dialogs_.message_dialog(context.melding_sleutel_nietok, ui::DialogIcon::error,
                                {ui::DialogButton::ok, ui::DialogButton::cancel});
        ui::Application::instance().terminate();
    }
    return registered;
}

void TForm1::inserttoregbtnClick() {
    ui::Memo& progress = Form3->Memo1;
    Form3->show();
    progress.clear();
    progress.append(u"Start installatie.");
    if (!host_installed(platform_.registry, context)) {
        dialogs_.message_dialog(context.melding_nietok, ui::DialogIcon::information,
                                {ui::DialogButton::ok, ui::DialogButton::cancel});
        return;
    }
    // A program folder that must be refused stops the action before the host is told about it.
    check_own_folder(platform_, context, OwnFolder::program);
    check_own_folder(platform_, context, OwnFolder::install);
    if (!register_plugin())
        return;

    progress.append(u"Programma map controle.");
    secure_own_folder(platform_, context, OwnFolder::program);
    secure_own_folder(platform_, context, OwnFolder::install);
    progress.append(u"Programma installatie in " + context.movra_loc);
    const std::vector<std::u16string> shortfall =
        install_shortfall_lines(deploy_files(platform_.files, deployed_files(context)));
    // Only a complete install is called installed: a file that was not placed needs another run.
    if (shortfall.empty()) {
        inserttoregbtn.set_text(u"Koppelapplicatie is geinstalleerd");
        progress.append(u"installatie succesvol afgerond.");
    }
    for (const auto& line : shortfall)
        progress.append(line);

    build_info_report();
    // The log is what the practice keeps: it ends as the progress window does when files are missing.
    for (const auto& line : shortfall)
        Form2->RichEdit1.append(line);
    register_for_removal(platform_, context, deployment_targets(deployed_files(context)),
                         [this](const std::u16string& line) {
                             Form3->Memo1.append(line);
                             Form2->RichEdit1.append(line);
                         });
    save_install_log();
}

void TForm1::save_install_log() {
    const std::u16string path =
        context.movra_loc + u"\\install\\" + install_log_name(platform_.system.local_time());
    platform_.files.write_file(path, Form2->RichEdit1.to_rtf());
}

}  // namespace movra
