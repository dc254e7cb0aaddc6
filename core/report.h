#pragma once
// The information report: practice, users (passwords only as a mask), folders, key names and plug-in
// values, one paragraph per line, labels and values in two tab columns.
#include <string>
#include <vector>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "core/user_table.h"
#include "platform/system.h"

namespace movra {

// Tab stops of the report, in points.
inline constexpr int report_tab_stops_points[] = {20, 200};

std::vector<std::u16string> info_report_lines(const InstallContext& context, const PracticeRecord& practice,
                                              const UserTable& users);

// Where the report is kept, shown to the user and saved as the install log from: paragraphs under shared tab
// stops, written out as Rich Text Format.
class ReportDocument {
  public:
    virtual ~ReportDocument() = default;
    virtual void clear() = 0;
    virtual void set_tab_stops_points(std::vector<int> points) = 0;
    virtual void append(std::u16string paragraph) = 0;
    virtual std::string to_rtf() const = 0;
};

// Replaces what `document` holds with the information report, on the report's tab stops.
void write_info_report(ReportDocument& document, const InstallContext& context,
                       const PracticeRecord& practice, const UserTable& users);

// What an install run that did not place every file says about it: one line per target, then that the
// install is incomplete. Empty when every file was placed.
std::vector<std::u16string> install_shortfall_lines(const std::vector<std::u16string>& not_placed);

// "install" + YYYYMMDDHH + minute + "I" + minute + ".log", the minutes without leading zero.
std::u16string install_log_name(const LocalTime& time);

}  // namespace movra
