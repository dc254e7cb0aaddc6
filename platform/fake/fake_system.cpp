/*
 * Converts between UTF-16 and Windows-1252 for the fake system, one byte per UTF-16 unit in both
 * directions. Only bytes 0x80 to 0x9F go through the table; every other byte up to 0xFF is its own
 * code unit. FakeSystem uses these for its ANSI members. It also numbers GUIDs in sequence and
 * looks up long paths with a failure code a test can set.
 */
#include "platform/fake/fake_system.h"

#include <array>

namespace movra {
namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls, as Windows does.
constexpr std::array<char16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode_1252(char16_t c) {
    // Below 0x80 and from 0xA0 to 0xFF the code unit is its own byte. Only other characters are
    // searched in the table, and any not found becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < cp1252_high.size(); ++i)
        if (cp1252_high[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string to_windows1252(std::u16string_view text) {
    std::string out(text.size(), '\0');
    // Each UTF-16 unit gives exactly one byte, so a surrogate pair becomes two '?'.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = encode_1252(text[i]);
    return out;
}

std::u16string from_windows1252(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte >= 0x80 && byte < 0xA0 ? cp1252_high[byte - 0x80] : static_cast<char16_t>(byte);
    }
    return out;
}

bool windows1252_representable(std::u16string_view text) {
    for (const char16_t c : text)
        if (c != u'?' && encode_1252(c) == '?')
            return false;
    return true;
}

std::u16string FakeSystem::new_guid() {
    const std::uint8_t tail[8] = {};
    // The counter is pre-incremented, so the first GUID carries 1, never 0.
    return format_guid(++guids_made, 0, 0, tail);
}

std::uint32_t FakeSystem::long_path(std::u16string_view path, std::u16string& long_form) const {
    // On a set failure long_form is left untouched, and callers must fall back themselves.
    if (long_path_failure != 0)
        return long_path_failure;
    const auto known = long_forms.find(std::u16string(path));
    long_form = known == long_forms.end() ? std::u16string(path) : known->second;
    return 0;
}

std::string FakeSystem::to_ansi(std::u16string_view text) const {
    return to_windows1252(text);
}
std::u16string FakeSystem::from_ansi(std::string_view bytes) const {
    return from_windows1252(bytes);
}
bool FakeSystem::ansi_representable(std::u16string_view text) const {
    return windows1252_representable(text);
}

}  // namespace movra
