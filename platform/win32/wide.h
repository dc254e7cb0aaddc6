#pragma once
// Windows wants wchar_t strings, the portable code speaks char16_t. Both are UTF-16 on Windows, so the
// conversion is a plain copy of code units; copying keeps us clear of aliasing rules.
#include <string>
#include <string_view>

namespace movra::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string from_wide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace movra::win32
