#pragma once
// Text files as lines in the machine's ANSI code page, each line ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace movra {

// CR LF, LF and CR each end a line; a final line without an end still counts.
std::vector<std::u16string> split_lines(std::u16string_view text);

std::vector<std::u16string> read_text_lines(const FileSystem& files, const SystemFacts& system,
                                            std::u16string_view path);

// The characters of the text that the ANSI code page cannot hold, each once, in order of first appearance
// (a surrogate pair as one character). Empty when the whole text can be written and read back.
std::vector<std::u16string> unstorable_characters(const SystemFacts& system, std::u16string_view text);

// Writes the lines to a temporary file beside `path` and moves it over `path`, so that a failure at any
// step leaves the old file as it was and no temporary file behind.
void replace_text_file(FileSystem& files, const SystemFacts& system, std::u16string_view path,
                       const std::vector<std::u16string>& lines);

}  // namespace movra
