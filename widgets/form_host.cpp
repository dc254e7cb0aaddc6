/*
 * Holds the program's single FormHost in a file-local pointer: the constructor claims it or
 * throws, the destructor clears it, and current() reads it.
 */
#include "widgets/form_host.h"

#include <stdexcept>

namespace movra::ui {
namespace {
FormHost* host = nullptr;
}

FormHost::FormHost() {
    if (host)
        throw std::logic_error("one application per program");
    host = this;
}

FormHost::~FormHost() {
    host = nullptr;
}

FormHost& FormHost::current() {
    if (!host)
        throw std::logic_error("no application");
    return *host;
}

}  // namespace movra::ui
