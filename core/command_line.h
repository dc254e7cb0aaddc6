#pragma once
// The installer's switches. Without any it shows its window as always; the switches are for Apps & features
// and for an IT provider's scripts. Switch names ignore letter case.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movra {

// The arguments after the program name, split as the Microsoft C runtime and CommandLineToArgvW split a
// command line: white space separates, double quotes group, 2n backslashes before a quote give n and the
// quote counts, 2n+1 give n and a literal quote; the program name itself ends at its closing quote.
std::vector<std::u16string> split_command_line(std::u16string_view command_line);

enum class RunMode { window, silent_install, uninstall, silent_uninstall, usage, invalid };

struct CommandLine {
    RunMode mode = RunMode::window;
    std::optional<std::u16string> folder;  // /dir=
    std::u16string problem;                // for `invalid`: the argument not understood
};

CommandLine parse_command_line(const std::vector<std::u16string>& arguments);

// The usage text of /?, in Dutch, with the exit codes.
std::u16string usage_text();

}  // namespace movra
