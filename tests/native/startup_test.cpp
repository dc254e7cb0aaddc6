// The start-up both main windows run when they first show, without a window: the administrator check
// before anything else, the context derived after the window switched off what must stay off, and the
// banner and the save's state from the host check.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/fake/fake_platform.h"

namespace movra {
namespace {

using Steps = std::vector<std::u16string>;

// Records each moment with what the context held then.
class RecordingSteps final : public StartupSteps {
  public:
    // Holds the context by reference, so each recorded step shows progpad as it is at the moment
    // of the call.
    explicit RecordingSteps(const InstallContext& context) : context_(context) {}
    void refuse(const std::u16string& message) override { steps.push_back(u"refuse: " + message); }
    // An empty progpad in this record proves the step runs before the context is derived.
    void context_starting() override { steps.push_back(u"context starting at '" + context_.progpad + u"'"); }

    Steps steps;

  private:
    const InstallContext& context_;
};

// The refusal text depends on the program kind. The installer's version breaks its line with CRLF
// and points to the run-as-administrator choice.
const std::u16string installer_refusal =
    u"Dit programma moet met administrator rechten worden uitgevoerd. \r\nDoor middel van rechtsklikken met "
    u"de "
    u"muis kunt u kiezen \"ALS ADMINISTRATOR UITVOEREN\". Heeft u deze mogelijkheid niet raadplaag dan uw "
    u"systeembeheerder";
const std::u16string editor_refusal =
    u"Dit programma moet met administrator rechten worden uitgevoerd. Raadplaag uw systeembeheerder";
// The banner shown when the host's key is found.
const std::u16string host_there = u"  Zorvex geinstalleerd op deze pc";

// One start-up scenario: the program kind, whether the machine grants administrator rights and has
// the host, the steps expected, and the outcome expected.
struct StartupCase {
    const char* name;
    ProgramKind kind;
    bool admin;
    bool host;
    Steps steps;
    bool host_found;
    bool warns;
};

// In every case the refusal, if any, comes first, and context_starting follows with an empty
// context. A refusal never ends the start-up.
const StartupCase startup_cases[] = {
    {"installer, administrator, host there",
     ProgramKind::installer,
     true,
     true,
     {u"context starting at ''"},
     true,
     false},
    {"installer, administrator, no host",
     ProgramKind::installer,
     true,
     false,
     {u"context starting at ''"},
     false,
     true},
    {"installer without administrator rights: refused first, the start-up goes on",
     ProgramKind::installer,
     false,
     true,
     {u"refuse: " + installer_refusal, u"context starting at ''"},
     true,
     false},
    {"editor, administrator, host there",
     ProgramKind::editor,
     true,
     true,
     {u"context starting at ''"},
     true,
     false},
    {"editor without administrator rights and no host",
     ProgramKind::editor,
     false,
     false,
     {u"refuse: " + editor_refusal, u"context starting at ''"},
     false,
     true},
};

class Startup : public ::testing::TestWithParam<StartupCase>, protected FakePlatform {};

TEST_P(Startup, RefusesFirstThenDerivesTheContextThenShowsWhetherTheHostIsThere) {
    const StartupCase& c = GetParam();
    // Makes the program-files location readable, so deriving the context can succeed.
    register_program_files();
    system.admin = c.admin;
    InstallContext context;
    // Where the host key lives is only known after deriving, so a separate context is derived
    // first to learn the path to add.
    if (c.host) {
        InstallContext derived;
        set_install_context(derived, platform, c.kind);
        registry.add_key(RegRoot::local_machine, derived.zorvex_sleutel);
    }
    RecordingSteps steps(context);

    // The recorder watches the same context that start_practice fills in.
    const StartupOutcome outcome = start_practice(platform, context, c.kind, steps);
    EXPECT_EQ(steps.steps, c.steps);
    EXPECT_EQ(outcome.admin_refused, !c.admin);
    EXPECT_EQ(outcome.host_found, c.host_found);
    // Without the host, the banner is the not-ok message that deriving put into the context.
    EXPECT_EQ(outcome.banner, c.host_found ? host_there : context.melding_nietok);
    EXPECT_NE(outcome.banner, u"");
    EXPECT_EQ(outcome.banner_warns(), c.warns);
    // A clear run is allowed exactly when no host was found.
    EXPECT_EQ(outcome.clear_run_ok(), !c.host_found) << "nothing is saved without the host";
    EXPECT_NE(context.progpad, u"") << "the context is derived";
}

// Names each test case after its description.
INSTANTIATE_TEST_SUITE_P(Cases, Startup, ::testing::ValuesIn(startup_cases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_'.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A registry error while deriving reaches the window after the window has switched off what must stay
// off, and no host check runs on a half-derived context.
TEST(StartupFailure, ARegistryErrorWhileDerivingComesAfterTheWindowsSwitchOff) {
    FakePlatform machine;
    // ProgramFilesDir stored as a DWORD instead of text makes deriving the context throw
    // RegistryError.
    machine.registry.set_dword(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                               u"ProgramFilesDir", 1);
    InstallContext context;
    RecordingSteps steps(context);
    EXPECT_THROW(start_practice(machine.platform, context, ProgramKind::installer, steps), RegistryError);
    // Only context_starting was recorded: the error comes after that step, and no host check or
    // banner follows.
    EXPECT_EQ(steps.steps, Steps{u"context starting at ''"});
}

}  // namespace
}  // namespace movra
