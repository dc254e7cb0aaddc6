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

// Writes the lines to a temporary file beside `path` and moves it over `path`, so that a failure at any
// step leaves the old file as it was and no temporary file behind.
void replace_text_file(FileSystem& files, const SystemFacts& system, std::u16string_view path,
                       const std::vector<std::u16string>& lines);

}  // namespace movra
