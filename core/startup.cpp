/*
 * Runs a main window's start-up: it asks the window to refuse when administrator rights are
 * missing, derives the install context, and checks for the host, returning what the window should
 * show.
 */
#include "core/startup.h"

namespace movra {

std::u16string admin_refusal(ProgramKind kind) {
    if (kind == ProgramKind::editor)
        return u"Dit programma moet met administrator rechten worden uitgevoerd. Raadplaag uw "
               u"systeembeheerder";
    return u"Dit programma moet met administrator rechten worden uitgevoerd. \r\n"
           u"Door middel van rechtsklikken met de muis kunt u kiezen \"ALS ADMINISTRATOR UITVOEREN\". "
           u"Heeft u deze mogelijkheid niet raadplaag dan uw systeembeheerder";
}

StartupOutcome start_practice(Platform& platform, InstallContext& context, ProgramKind kind,
                              StartupSteps& steps) {
    StartupOutcome outcome;
    // refuse does not end this function; the context and host checks still run after it.
    if (!platform.system.is_admin()) {
        outcome.admin_refused = true;
        steps.refuse(admin_refusal(kind));
    }
    steps.context_starting();
    set_install_context(context, platform, kind);
    outcome.host_found = host_installed(platform.registry, context);
    outcome.banner = outcome.host_found ? context.melding_ok : context.melding_nietok;
    return outcome;
}

}  // namespace movra
