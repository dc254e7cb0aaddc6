/*
 * Splits users-file lines into fields and makes the random prefixes for scrambled values.
 */
#include "core/file_bew.h"

#include <utility>

namespace movra {

std::u16string take_field(std::u16string& line, char16_t separator) {
    if (line.empty())
        return u"xxxxxx";
    const std::size_t cut = line.find(separator);
    // Without a separator, the rest of the line is the last field and the line is left empty.
    if (cut == std::u16string::npos)
        return std::exchange(line, {});
    std::u16string field = line.substr(0, cut);
    line.erase(0, cut + 1);
    return field;
}

std::u16string random_prefix(Random& random) {
    std::u16string prefix(5, u'A');
    for (auto& c : prefix)
        c = static_cast<char16_t>(65 + random.below(100));
    return prefix;
}

}  // namespace movra
