// decrypt_text on any text under any key; encrypt_text and back on any text.
#include <cstdint>

#include "core/crypt.h"
#include "fuzz_support.h"

namespace {

using movra::fuzz::require;

bool hex_digit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

void check(std::u16string_view text, std::uint16_t key) {
    const std::u16string plain = movra::decrypt_text(text, key);
    require(movra::fuzz::through_utf8(plain) == plain, "decrypt_text gives well-formed UTF-16");
    bool all_hex = true;
    for (std::size_t i = 0; i < text.size() / 2 * 2; ++i)
        all_hex = all_hex && hex_digit(text[i]);
    if (!all_hex)
        require(plain.empty(), "anything but pairs of hexadecimal digits gives the empty text");
    require(plain.size() <= text.size() / 2, "no more characters than bytes");

    const std::u16string scrambled = movra::encrypt_text(text, key);
    require(scrambled.size() == 2 * movra::to_utf8(text).size(), "two digits per UTF-8 byte");
    for (char16_t c : scrambled)
        require(hex_digit(c) && !(c >= u'a' && c <= u'f'), "upper-case hexadecimal only");
    require(movra::decrypt_text(scrambled, key) == movra::fuzz::through_utf8(text),
            "decrypt_text undoes encrypt_text");
}

}  // namespace

// Two bytes of key, then the text: once byte by byte, so that hexadecimal digits are common, once as UTF-16LE
// to reach every code unit, surrogates included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto key = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const std::u16string narrow(data + 2, data + size);
    std::u16string wide;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        wide += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    check(narrow, key);
    check(wide, key);
    return 0;
}
