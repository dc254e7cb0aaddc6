#pragma once
#include "platform/shell.h"

namespace movra {

class Win32Shell : public Shell {
  public:
    // ShellExecuteW "open" with the active window as owner, in the normal show state.
    void open(const std::u16string& target) override;
};

}  // namespace movra
