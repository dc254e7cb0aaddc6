#pragma once
#include "platform/shell.h"

namespace movra {

class Win32Shell : public Shell, public ShellLaunch {
  public:
    // Through the desktop shell (Explorer's ShellExecute, so the browser runs as the signed-in user), or
    // ShellExecuteW from here when no desktop shell answers; the active window owns it, normal show state.
    void open(const std::u16string& target) override;
    bool open_through_desktop(const std::u16string& target) override;
    void open_directly(const std::u16string& target) override;
};

}  // namespace movra
