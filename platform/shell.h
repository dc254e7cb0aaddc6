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

}  // namespace movra
