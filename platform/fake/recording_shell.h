/*
 * A Shell for tests: opens nothing, keeps each target in call order.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/shell.h"

namespace movra {

class RecordingShell : public Shell {
  public:
    std::vector<std::u16string> opened;
    void open(const std::u16string& target) override { opened.push_back(target); }
};

}  // namespace movra
