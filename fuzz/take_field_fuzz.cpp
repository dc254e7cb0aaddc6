// take_field over a whole line: every field comes off the front with its separator, nothing else is lost,
// and the walk ends.
#include <cstdint>

#include "core/file_bew.h"
#include "fuzz_support.h"

using movra::fuzz::require;

// The first byte is the separator, the rest the line, one character per byte so that the separator is common.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const char16_t separator = data[0];
    const std::u16string original(data + 1, data + size);
    std::u16string line = original;
    // Checked against the original by position, so that the check stays linear in the line's length.
    std::size_t taken = 0;
    for (std::size_t calls = 0;; ++calls) {
        require(calls <= size, "each call takes at least one character");
        const bool was_empty = line.empty();
        const std::u16string field = movra::take_field(line, separator);
        if (was_empty) {
            require(field == u"xxxxxx" && line.empty(), "an empty line gives xxxxxx");
            break;
        }
        require(field.find(separator) == std::u16string::npos, "a field holds no separator");
        require(original.compare(taken, field.size(), field) == 0, "the field is the front of the line");
        taken += field.size();
        if (taken < original.size()) {
            require(original[taken] == separator, "the field ends at a separator");
            ++taken;
        }
        require(line.size() == original.size() - taken, "field and separator leave the rest");
        if (line.empty())
            break;
    }
    require(taken == original.size(), "nothing is lost");
    return 0;
}
