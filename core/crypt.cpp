/*
 * Scrambles text to hexadecimal and back with a running key. In both directions the key advances
 * from the scrambled byte, so decrypting with the same starting key replays the same keys. With
 * key 612 (0x0264), 'a' (0x61) XOR 0x02 gives 0x63, written "63". The key then becomes (0x63 +
 * 0x0264) × 0x9C47 + 0x3B15 mod 65536 = 0x4446.
 */
#include "core/crypt.h"

#include "platform/utf8.h"

namespace movra {
namespace {

constexpr std::uint16_t multiplier = 0x9C47;
constexpr std::uint16_t increment = 0x3B15;

// The key always advances with the scrambled byte, in both directions.
constexpr std::uint16_t next_key(std::uint16_t key, std::uint8_t scrambled) {
    // The sum is widened to 32 bits so that the product wraps as unsigned instead of overflowing
    // int; the cast keeps its low 16 bits.
    return static_cast<std::uint16_t>((std::uint32_t{scrambled} + key) * multiplier + increment);
}

constexpr char16_t hex_digits[] = u"0123456789ABCDEF";

int hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace

std::u16string encrypt_text(std::u16string_view text, std::uint16_t key) {
    const std::string bytes = to_utf8(text);
    std::u16string out(bytes.size() * 2, u'0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto scrambled = static_cast<std::uint8_t>(static_cast<std::uint8_t>(bytes[i]) ^ (key >> 8));
        key = next_key(key, scrambled);
        out[2 * i] = hex_digits[scrambled >> 4];
        out[2 * i + 1] = hex_digits[scrambled & 0xF];
    }
    return out;
}

std::u16string decrypt_text(std::u16string_view text, std::uint16_t key) {
    std::string bytes(text.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_value(text[2 * i]);
        const int low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return {};
        const auto scrambled = static_cast<std::uint8_t>(high << 4 | low);
        bytes[i] = static_cast<char>(scrambled ^ (key >> 8));
        key = next_key(key, scrambled);
    }
    return from_utf8(bytes);
}

}  // namespace movra
