/*
 * Tests the information report built from an install context, a practice record and the user
 * table, and the name given to the install log. The report tests compare whole line lists, so any
 * change of wording, tabs, spacing or section order in info_report_lines shows up here. The
 * log-name test pins how a local time becomes a file name.
 */
#include "core/report.h"

#include <gtest/gtest.h>

namespace movra {
namespace {

// Gives every context field a distinct value, so each report line can be traced to the one field
// it prints.
InstallContext sample_context() {
    InstallContext c;
    c.progpad = u"C:\\Program Files (x86)";
    c.temppad = u"C:\\users\\root\\Temp\\";
    c.movra_loc = u"C:\\Program Files (x86)\\movra\\";
    c.zorvex_sleutel = u"Software\\Halvern\\ZorVEX\\";
    c.sleutel = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\";
    // The report's key line joins sleutel and subsleutel with nothing between them, so both end in
    // a backslash here to give one path.
    c.subsleutel = u"Movra_webapp\\";
    c.install_prog = u"C:\\setup\\movra_install.exe";
    c.movra_prognaam = u"Movra_zorvex_koppelapplicatie.exe";
    c.movra_versie = u"1.0";
    c.URL_movra = u"https://portaal.movra.nl/";
    c.commandpad = u"CMD";
    c.iconpad = u"ICON";
    c.movra_bron_icon = u"SRCICON";
    c.idapp = u"ID";
    c.aanroep_EPD = u"Zorvex";
    c.installprog_startpad = u"C:\\setup";
    c.startpad = u"START";
    c.movrabron = u"C:\\setup";
    return c;
}

TEST(InfoReport, EveryLineAsItStands) {
    // The separator of 169 underscores that stands above and below every section title.
    const std::u16string s(169, u'_');
    // Row 1 has only a name. Its line shows four stars and an empty key, while the six-letter
    // password of row 0 shows five stars; both star counts are pinned as they stand.
    UserTable users;
    users.set_cell(0, col_name, u"Jan");
    users.set_cell(0, col_password, u"geheim");
    users.set_cell(0, col_user_key, u"{K}");
    users.set_cell(1, col_name, u"Piet");
    const PracticeRecord practice{u"De Linde", u"Straat 1", u"1234 AB",   u"Utrecht",
                                  u"a@b.nl",   u"030",      u"C:\\zorvex"};
    // The whole expected report. It includes the empty default-user value and the trailing ";    "
    // that ends each user row.
    const std::vector<std::u16string> expected = {
        u"   Koppelapplicatie Zorvex - Movra",
        s,
        u"",
        u" Praktijk info",
        s,
        u"",
        u"\tPraktijknaam\tDe Linde",
        u"\tAdres\tStraat 1",
        u"\tPostcode\t1234 AB",
        u"\tPlaats\tUtrecht",
        u"\tEmail\ta@b.nl",
        u"\tTelefoon\t030",
        u"",
        s,
        u"",
        u" Gebruikersinfo",
        s,
        u"",
        u"\tIngestelde default user (Zorvex) : ",
        u"",
        u"\tZorvex gebruiker; Zorvex wachtwoord ; Movra gebruiker sleutel ;",
        u"\tJan ;    ***** ;    {K} ;    ",
        u"\tPiet ;    **** ;     ;    ",
        u"",
        s,
        u"",
        u" Installatie paden",
        s,
        u"",
        u"\tWindows programmamap \tC:\\Program Files (x86)",
        u"\tWindows tempmap \tC:\\users\\root\\Temp\\",
        u"\tMovra programma map\tC:\\Program Files (x86)\\movra\\",
        u"",
        s,
        u"",
        u" Registrykeys",
        s,
        u"",
        u"\tZorvex sleutel \tSoftware\\Halvern\\ZorVEX\\",
        u"\tMovra sleutel \tSoftware\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\",
        u"",
        s,
        u"",
        u" Movra informatie",
        s,
        u"",
        u"\tMovra installatie programma \tC:\\setup\\movra_install.exe",
        u"\tMovra programma      \tMovra_zorvex_koppelapplicatie.exe",
        u"\tMovra versie       \t1.0",
        u"\tMovra url         \thttps://portaal.movra.nl/",
        u"\tMovra command     \tCMD",
        u"\tMovra icon       \tICON",
        u"\tMovra icon (bron) \tSRCICON",
        u"\tMovra idapp        \tID",
        u"\tMovra aanroep EPD     \tZorvex",
        u"\tMovra installprog_startpad    \tC:\\setup",
        u"\tMovra startpad    \tSTART",
        u"\tMovra bronbestanden   \tC:\\setup",
    };
    EXPECT_EQ(info_report_lines(sample_context(), practice, users), expected);
}

// The user rows are listed in row order, whatever their spacing in the table. Only rows with a
// name appear.
TEST(InfoReport, ListsEveryNamedRowAndNoEmptyOne) {
    UserTable users;
    users.set_cell(0, col_name, u"a");
    users.set_cell(3, col_name, u"d");
    // A name of one space counts as a name and gives the line "\t  ;".
    users.set_cell(4, col_name, u" ");
    // A row far past the others is still reached and listed last.
    users.set_cell(230, col_name, u"far");
    // A password without a name adds no line.
    users.set_cell(2, col_password, u"no name");
    const auto lines = info_report_lines(sample_context(), {}, users);
    std::vector<std::u16string> user_lines;
    // Keeps only the user rows: lines with the " ;    " separator, leaving out the column header.
    for (const auto& line : lines)
        if (line.find(u" ;    ") != std::u16string::npos &&
            line.find(u"Zorvex gebruiker") == std::u16string::npos)
            user_lines.push_back(line);
    EXPECT_EQ(user_lines,
              (std::vector<std::u16string>{u"\ta ;    **** ;     ;    ", u"\td ;    **** ;     ;    ",
                                           u"\t  ;    **** ;     ;    ", u"\tfar ;    **** ;     ;    "}));
}

TEST(InfoReport, EmptyTableGoesStraightToTheNextSection) {
    const auto lines = info_report_lines(sample_context(), {}, UserTable{});
    // With no rows the column header is followed at once by a blank line, the separator, another
    // blank line and the next title. So header + 4 must be the paths section, and no user line
    // sits between.
    const auto header = std::find(lines.begin(), lines.end(),
                                  u"\tZorvex gebruiker; Zorvex wachtwoord ; Movra gebruiker sleutel ;");
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(*(header + 1), u"");
    EXPECT_EQ(*(header + 2), std::u16string(169, u'_'));
    EXPECT_EQ(*(header + 4), u" Installatie paden");
}

// The name is "install", then year, two-digit month, day and hour, then the minutes without a
// leading zero, "I", and the minutes again; seconds are dropped. For example, 2017-03-01 10:07
// gives "20170301" + "10" + "7" + "I7".
TEST(InstallLogName, MinutesTwiceWithoutLeadingZero) {
    const std::pair<LocalTime, std::u16string> cases[] = {
        {{2017, 2, 27, 9, 5, 0}, u"install20170227095I5.log"},
        {{2017, 2, 27, 14, 30, 0}, u"install201702271430I30.log"},
        {{2017, 3, 1, 10, 7, 0}, u"install20170301107I7.log"},
        {{2017, 3, 1, 0, 0, 0}, u"install20170301000I0.log"},
        {{2026, 12, 31, 23, 59, 59}, u"install202612312359I59.log"},
    };
    for (const auto& [time, name] : cases)
        EXPECT_EQ(install_log_name(time), name);
}

}  // namespace
}  // namespace movra
