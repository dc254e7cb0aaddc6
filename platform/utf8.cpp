/*
 * Converts between UTF-16 and UTF-8 one code point at a time. to_utf8 joins surrogate pairs into
 * code points and encodes each one. from_utf8 checks each byte sequence against the ranges of
 * well-formed UTF-8 and writes the code point as one or two UTF-16 units. Anything malformed
 * becomes U+FFFD, so neither direction reports an error.
 */
#include "platform/utf8.h"

namespace movra {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The range picks the shortest form: U+20AC is below 0x10000 and gives E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // U+1F600 less 0x10000 is 0xF600, which gives D83D and then DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool is_high_surrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string to_utf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most needed, since a surrogate pair takes two units for four
    // bytes.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            append_utf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

// One U+FFFD for each maximal ill-formed subpart, as Unicode recommends.
std::u16string from_utf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t cp;
        // Only the second byte's range depends on the lead; later bytes always lie in 80 to BF.
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            // E0 needs a second byte of A0 or more, so that no overlong three-byte form gets
            // through.
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            // F0 likewise needs 90 or more, and F4 at most 8F, which keeps code points at or below
            // U+10FFFF.
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence; each becomes one
            // U+FFFD by itself.
            out += static_cast<char16_t>(replacement);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        for (; taken < length && i + taken < bytes.size(); ++taken) {
            const unsigned char next = byte(i + taken);
            const unsigned char lo = taken == 1 ? low : 0x80;
            const unsigned char hi = taken == 1 ? high : 0xBF;
            if (next < lo || next > hi)
                break;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (taken == length) {
            append_utf16(out, cp);
        } else {
            // A sequence cut short by a bad byte or by the end gives one U+FFFD for the bytes
            // taken, and the bad byte is read again as a lead: E2 82 41 gives U+FFFD then 'A'.
            out += static_cast<char16_t>(replacement);
        }
        i += taken;
    }
    return out;
}

}  // namespace movra
