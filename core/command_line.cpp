/*
 * Turns the installer's raw command line into a run mode in two steps. split_command_line skips
 * the program name and splits the rest into arguments by the C runtime's quoting rules.
 * parse_command_line matches each argument as a switch, with letter case ignored, and only picks
 * the mode after every switch is read. Switch order therefore does not change the mode, except
 * that a later /dir= replaces an earlier one. usage_text is what the usage mode shows.
 */
#include "core/command_line.h"

#include "platform/ascii_case.h"

namespace movra {
namespace {

// Only space and tab separate arguments; any other white space stays inside an argument.
bool is_space(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::size_t at = 0;
    // The program name: quoted up to the next quote, else up to white space; no escapes.
    if (at < line.size() && line[at] == u'"') {
        // An unclosed quote makes the whole rest of the line the program name, which leaves no
        // arguments.
        const std::size_t end = line.find(u'"', 1);
        at = end == std::u16string_view::npos ? line.size() : end + 1;
    }
    // Characters right after the closing quote still belong to the program name, as the c in "a
    // b"c.
    while (at < line.size() && !is_space(line[at]))
        ++at;

    std::vector<std::u16string> arguments;
    for (;;) {
        while (at < line.size() && is_space(line[at]))
            ++at;
        if (at >= line.size())
            return arguments;
        // An argument may be empty: "" on its own gives one empty argument.
        std::u16string argument;
        bool quoted = false;
        while (at < line.size() && (quoted || !is_space(line[at]))) {
            // Backslashes only change before a quote. Three and then a quote give one backslash
            // and a literal quote. Two and then a quote give one backslash and toggle the quoting.
            // Before any other character, every backslash is kept.
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == u'\\') {
                ++backslashes;
                ++at;
            }
            if (at < line.size() && line[at] == u'"') {
                argument.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    argument += u'"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
                    // "" inside quotes: a literal quote, as the C runtime reads it.
                    argument += u'"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                argument.append(backslashes, u'\\');
                // Backslashes followed by white space outside quotes are kept, and the white space
                // then ends the argument.
                if (at < line.size() && (quoted || !is_space(line[at])))
                    argument += line[at++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

CommandLine parse_command_line(const std::vector<std::u16string>& arguments) {
    CommandLine result;
    bool silent = false, uninstall = false, usage = false;
    // The first unknown argument returns at once, and the switches gathered before it no longer
    // count.
    for (const auto& argument : arguments) {
        // Only the comparison is lower-cased; the /dir= value is cut from the original argument,
        // so the folder keeps its letter case.
        const std::u16string name = ascii_lower(argument);
        // An empty /dir= fails the length test and ends as an unknown argument.
        if (name == u"/silent")
            silent = true;
        else if (name == u"/uninstall")
            uninstall = true;
        else if (name == u"/?")
            usage = true;
        else if (name.starts_with(u"/dir=") && argument.size() > 5)
            result.folder = argument.substr(5);
        else
            return {RunMode::invalid, std::nullopt, argument};
    }
    // /? wins over every other switch. /silent, with or without /dir=, gives a silent install,
    // unless /uninstall without /dir= makes it a silent removal. A /dir= or /uninstall left
    // without /silent is invalid, and the /dir= argument is reported when there is one.
    if (usage)
        result.mode = RunMode::usage;
    else if (uninstall && !result.folder)
        result.mode = silent ? RunMode::silent_uninstall : RunMode::uninstall;
    else if (silent)
        result.mode = RunMode::silent_install;
    else if (result.folder || uninstall)
        return {RunMode::invalid, std::nullopt, result.folder ? u"/dir=" + *result.folder : u"/uninstall"};
    return result;
}

// The exit codes listed here have the same values as ExitCode.
std::u16string usage_text() {
    return u"Gebruik: movra_install.exe [opdracht]\r\n"
           u"\r\n"
           u"(geen opdracht)\r\n    installatie met vensters\r\n"
           u"/silent\r\n    installatie zonder vensters, met de praktijkgegevens naast het "
           u"installatieprogramma of "
           u"anders in de programmamap\r\n"
           u"/silent /dir=<map>\r\n    idem, in de gekozen map\r\n"
           u"/uninstall\r\n    verwijderen, met vragen\r\n"
           u"/uninstall /silent\r\n    verwijderen zonder vensters; de praktijkgegevens blijven\r\n"
           u"/?\r\n    deze uitleg\r\n"
           u"\r\n"
           u"Afsluitcodes:\r\n"
           u"0  klaar\r\n"
           u"10  geen administrator rechten\r\n"
           u"11  Zorvex niet geinstalleerd\r\n"
           u"12  geen praktijkgegevens gevonden\r\n"
           u"13  dubbele gebruikersnamen\r\n"
           u"14  database map onjuist\r\n"
           u"15  tekens die niet kunnen worden opgeslagen\r\n"
           u"16  programmamap geweigerd\r\n"
           u"17  niet alle bestanden geplaatst\r\n"
           u"18  andere fout\r\n"
           u"19  onbekende opdracht\r\n"
           u"20  niets om te verwijderen\r\n"
           u"21  niet alles verwijderd\r\n"
           u"22  verwijderen afgebroken";
}

}  // namespace movra
