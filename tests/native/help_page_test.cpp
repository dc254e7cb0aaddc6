// The help page is opened through the desktop shell, so that the browser runs as the signed-in user and
// not with the elevated program's rights; this process opens it itself only when no desktop shell answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace movra {
namespace {

struct ScriptedLaunch : ShellLaunch {
    bool desktop_answers = true;
    std::vector<std::string> calls;
    bool open_through_desktop(const std::u16string& target) override {
        calls.push_back("desktop " + std::string(target.begin(), target.end()));
        return desktop_answers;
    }
    void open_directly(const std::u16string& target) override {
        calls.push_back("direct " + std::string(target.begin(), target.end()));
    }
};

TEST(HelpPage, OpensThroughTheDesktopShellAndOnlyFallsBackWhenItDoesNotAnswer) {
    ScriptedLaunch launch;
    open_as_signed_in_user(launch, u"https://example.nl/help/");
    EXPECT_EQ(launch.calls, std::vector<std::string>{"desktop https://example.nl/help/"});

    launch.calls.clear();
    launch.desktop_answers = false;
    open_as_signed_in_user(launch, u"https://example.nl/help/");
    EXPECT_EQ(launch.calls, (std::vector<std::string>{"desktop https://example.nl/help/",
                                                      "direct https://example.nl/help/"}));
}

}  // namespace
}  // namespace movra
