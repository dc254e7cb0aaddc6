#pragma once
// What both programs' main windows do when they first show: refuse to run without administrator rights,
// derive the install context, and look for the host, deciding what the window shows for each.
#include <string>

#include "core/install_context.h"
#include "platform/platform.h"

namespace movra {

// What the start-up found, for the window to show once it returns.
struct StartupOutcome {
    bool admin_refused = false;
    bool host_found = false;
    // The banner's text; a warning shows in red, else in green.
    std::u16string banner;
    bool banner_warns() const { return !host_found; }
    // Without the host nothing may be saved.
    bool clear_run_ok() const { return !host_found; }
};

// The moments at which the window acts before the start-up goes on, in this order.
class StartupSteps {
  public:
    // Without administrator rights: tell the user and end the program. The start-up goes on until the
    // program's message loop ends.
    virtual void refuse(const std::u16string& message) = 0;
    // Before the context is derived: what is switched off here stays off when deriving fails part-way.
    virtual void context_starting() = 0;

  protected:
    ~StartupSteps() = default;
};

// The message each program shows without administrator rights.
std::u16string admin_refusal(ProgramKind kind);

// Runs the start-up for `kind`: the administrator check, then the context (a RegistryError part-way
// leaves the fields after it as they were), then the host check.
StartupOutcome start_practice(Platform& platform, InstallContext& context, ProgramKind kind,
                              StartupSteps& steps);

}  // namespace movra
