#pragma once
// UTF-16 <-> UTF-8. Unpaired surrogates and ill-formed UTF-8 become U+FFFD; neither direction fails.
#include <string>
#include <string_view>

namespace movra {

std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view bytes);

}  // namespace movra
