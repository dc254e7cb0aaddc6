#pragma once
// Scrambling of the users file's fields: UTF-8 bytes combined with a running 16-bit key, written as
// upper-case hexadecimal. Anyone who knows the key schedule can reverse it; it keeps names and passwords
// from standing legibly in the file, nothing more.
#include <cstdint>
#include <string>
#include <string_view>

namespace movra {

std::u16string encrypt_text(std::u16string_view text, std::uint16_t key);
// Input that is not pairs of hexadecimal digits gives the empty text; an odd last character is ignored.
std::u16string decrypt_text(std::u16string_view text, std::uint16_t key);

}  // namespace movra
