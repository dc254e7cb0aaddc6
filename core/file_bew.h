#pragma once
// Field handling of the users file.
#include <string>

#include "platform/random.h"

namespace movra {

// Removes the first field and its separator from the front of `line` and returns it. An empty line
// gives "xxxxxx", which no field can hold, so that a missing field reads back as empty.
std::u16string take_field(std::u16string& line, char16_t separator);

// Five characters from U+0041 to U+00A4, put ahead of every scrambled value so that equal values never
// scramble alike.
std::u16string random_prefix(Random& random = program_random());

}  // namespace movra
