/*
 * Builds the information report as UTF-16 lines: a header, practice data, users, folders, registry
 * keys and plug-in values, with each label and value split by tabs so they line up under
 * report_tab_stops_points. write_info_report pours those lines into a ReportDocument. Two helpers
 * make the lines about files an install did not place and the install log's file name.
 */
#include "core/report.h"

#include <cstdio>

namespace movra {
namespace {

// Widens each char to one char16_t, so only ASCII comes through unchanged; the log-name stamp
// holds only digits and 'I'.
std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

const std::u16string separator(169, u'_');

// Each section adds six lines: blank, the 169-underscore rule, blank, title, rule, blank.
void section(std::vector<std::u16string>& lines, const char16_t* title) {
    lines.insert(lines.end(), {u"", separator, u"", title, separator, u""});
}

}  // namespace

std::vector<std::u16string> info_report_lines(const InstallContext& c, const PracticeRecord& practice,
                                              const UserTable& users) {
    std::vector<std::u16string> lines = {
        u"   Koppelapplicatie Zorvex - Movra", separator, u"", u" Praktijk info", separator, u""};
    lines.push_back(u"\tPraktijknaam\t" + practice[praktijknaam]);
    lines.push_back(u"\tAdres\t" + practice[adres]);
    lines.push_back(u"\tPostcode\t" + practice[postcode]);
    lines.push_back(u"\tPlaats\t" + practice[plaats]);
    lines.push_back(u"\tEmail\t" + practice[email]);
    lines.push_back(u"\tTelefoon\t" + practice[telefoon]);

    section(lines, u" Gebruikersinfo");
    lines.push_back(u"\tIngestelde default user (Zorvex) : " + c.defaultuser);
    lines.push_back(u"");
    lines.push_back(u"\tZorvex gebruiker; Zorvex wachtwoord ; Movra gebruiker sleutel ;");
    // Every user the save writes, so the report and the users file agree.
    const std::u16string gap = u" ;    ";
    // Rows for which has_user is false are skipped; every other row gives one line of name, mask
    // and user key, each followed by the gap.
    for (std::size_t row = 0; row < users.row_count(); ++row) {
        if (!users.has_user(row))
            continue;
        // The mask tells only whether a password is set, four stars for none and five for one,
        // never its text or length.
        const std::u16string mask = users.cell(row, col_password).empty() ? u"****" : u"*****";
        lines.push_back(u"\t" + users.cell(row, col_name) + gap + mask + gap + users.cell(row, col_user_key) +
                        gap);
    }

    section(lines, u" Installatie paden");
    lines.push_back(u"\tWindows programmamap \t" + c.progpad);
    lines.push_back(u"\tWindows tempmap \t" + c.temppad);
    lines.push_back(u"\tMovra programma map\t" + c.movra_loc);

    section(lines, u" Registrykeys");
    lines.push_back(u"\tZorvex sleutel \t" + c.zorvex_sleutel);
    lines.push_back(u"\tMovra sleutel \t" + c.sleutel + c.subsleutel);

    section(lines, u" Movra informatie");
    lines.push_back(u"\tMovra installatie programma \t" + c.install_prog);
    lines.push_back(u"\tMovra programma      \t" + c.movra_prognaam);
    lines.push_back(u"\tMovra versie       \t" + c.movra_versie);
    lines.push_back(u"\tMovra url         \t" + c.URL_movra);
    lines.push_back(u"\tMovra command     \t" + c.commandpad);
    lines.push_back(u"\tMovra icon       \t" + c.iconpad);
    lines.push_back(u"\tMovra icon (bron) \t" + c.movra_bron_icon);
    lines.push_back(u"\tMovra idapp        \t" + c.idapp);
    lines.push_back(u"\tMovra aanroep EPD     \t" + c.aanroep_EPD);
    lines.push_back(u"\tMovra installprog_startpad    \t" + c.installprog_startpad);
    lines.push_back(u"\tMovra startpad    \t" + c.startpad);
    lines.push_back(u"\tMovra bronbestanden   \t" + c.movrabron);
    return lines;
}

void write_info_report(ReportDocument& document, const InstallContext& context,
                       const PracticeRecord& practice, const UserTable& users) {
    // Cleared first, so a second call replaces the report instead of adding to it; the tab stops
    // are set before any paragraph goes in.
    document.clear();
    document.set_tab_stops_points({std::begin(report_tab_stops_points), std::end(report_tab_stops_points)});
    for (auto& line : info_report_lines(context, practice, users))
        document.append(std::move(line));
}

std::vector<std::u16string> install_shortfall_lines(const std::vector<std::u16string>& not_placed) {
    std::vector<std::u16string> lines;
    for (const auto& target : not_placed)
        lines.push_back(u"Bestand niet geplaatst: " + target);
    // The closing line comes only after at least one target, so a run that placed every file gives
    // an empty list.
    if (!lines.empty())
        lines.push_back(u"installatie niet volledig afgerond.");
    return lines;
}

std::u16string install_log_name(const LocalTime& t) {
    char stamp[32];
    // Hour is padded to two digits but minute is not, and minute is written on both sides of the
    // I: hour 9 and minute 5 end the stamp in 095I5.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%dI%d", t.year, t.month, t.day, t.hour, t.minute,
                  t.minute);
    return u"install" + ascii(stamp) + u".log";
}

}  // namespace movra
