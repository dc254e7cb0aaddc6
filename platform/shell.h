#pragma once
// The Windows shell's "open" verb: web addresses go to the default browser.
#include <string>

namespace movra {

class Shell {
  public:
    virtual ~Shell() = default;
    // The result is not reported: nothing is shown when the address cannot be opened.
    virtual void open(const std::u16string& target) = 0;
};

// The two ways a page can be opened. The programs run elevated: a browser they start themselves would run
// with the administrator's rights, so the desktop's own shell, which runs as the signed-in user, is asked
// first.
class ShellLaunch {
  public:
    virtual ~ShellLaunch() = default;
    // Through the desktop shell; false when no desktop shell answers or it cannot open the page.
    virtual bool open_through_desktop(const std::u16string& target) = 0;
    // As this process itself.
    virtual void open_directly(const std::u16string& target) = 0;
};

// The desktop shell first; this process itself only when the desktop shell does not answer.
void open_as_signed_in_user(ShellLaunch& launch, const std::u16string& target);

}  // namespace movra
