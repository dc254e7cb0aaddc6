#pragma once
// Letter case folded as Windows folds file, key and switch names in our use: the ASCII letters only, so
// that the result never depends on the machine's locale.
#include <string>
#include <string_view>

namespace movra {

inline std::u16string ascii_upper(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    return out;
}

inline std::u16string ascii_lower(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    return out;
}

}  // namespace movra
