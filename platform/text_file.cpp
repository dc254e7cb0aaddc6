/*
 * Converts between the machine's ANSI bytes and lines of text. Reading decodes the whole file
 * through SystemFacts and splits it. Writing encodes each line, ends it with CR LF and hands the
 * bytes to replace_through_temporary. unstorable_characters lets a caller find, before writing,
 * what to_ansi would turn into '?'.
 */
#include "platform/text_file.h"

#include <set>

namespace movra {

std::vector<std::u16string> split_lines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // A CR or LF ends the line before it; "a\n\nb" gives "a", "", "b".
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one end, so "a\r\nb" gives two lines with no empty one between.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A text ending in a line end adds no empty last line; an empty text gives no lines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::u16string> read_text_lines(const FileSystem& files, const SystemFacts& system,
                                            std::u16string_view path) {
    return split_lines(system.from_ansi(files.read_file(path)));
}

std::vector<std::u16string> unstorable_characters(const SystemFacts& system, std::u16string_view text) {
    std::vector<std::u16string> found;
    // The whole text is checked first, so the usual case costs one call.
    if (system.ansi_representable(text))
        return found;
    std::set<std::u16string> asked;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // A high surrogate with no low one after it is taken alone, as one unit.
        std::u16string character(text.substr(i, pair ? 2 : 1));
        i += character.size();
        // The set keeps each character to one question and one entry, however often it repeats.
        if (asked.insert(character).second && !system.ansi_representable(character))
            found.push_back(std::move(character));
    }
    return found;
}

void replace_text_file(FileSystem& files, const SystemFacts& system, std::u16string_view path,
                       const std::vector<std::u16string>& lines) {
    std::string bytes;
    // Every line, the last included, gets its CR LF; no lines writes an empty file.
    for (const auto& line : lines) {
        bytes += system.to_ansi(line);
        bytes += "\r\n";
    }
    replace_through_temporary(files, path,
                              [&](const std::u16string& temporary) { files.write_file(temporary, bytes); });
}

}  // namespace movra
