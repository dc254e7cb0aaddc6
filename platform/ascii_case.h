#pragma once
// Letter case folded as Windows folds file, key and switch names in our use: the ASCII letters only, so
// that the result never depends on the machine's locale.
#include <string>
#include <string_view>

namespace movra {

inline std::u16string ascii_upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

inline std::u16string ascii_lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

}  // namespace movra
