#pragma once
// The rules of the practice's data as both programs apply them: the user table's keys, marks and removals,
// and the save with its checks. A window shows what these rules say and binds its controls to them; the
// rules know no window.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "core/user_table.h"
#include "platform/platform.h"

namespace movra {

inline constexpr std::size_t marked_rows = 101;  // rows 0 to 100 get marks
inline constexpr std::size_t minimum_database_files = 5;

// How a click on a row's mark removes that user. Both move the marked rows below it up by one, row by row,
// until the first unmarked row or the table's last row.
enum class RemovalWalk {
    // The installer's: the row where the move stopped is emptied, and saving is enabled, even after a click
    // on an empty row's mark.
    clear_stopping_row,
    // The editor's: the row where the move stopped is emptied only when it is still marked (the move reached
    // the table's end, so that row now stands twice); saving keeps its state.
    clear_repeated_end,
};

// Where the two programs' rules differ.
struct PracticeRules {
    RemovalWalk removal;
    // The installer names a row of a duplicate name once for every other row of that name before it refuses
    // the save; the editor only refuses.
    bool report_duplicate_pairs;
    std::u16string duplicates_refusal;
};
PracticeRules practice_rules(ProgramKind kind);

// Each practice field as its label names it, in record order.
inline constexpr std::array<std::u16string_view, 7> practice_field_names = {
    u"Praktijknaam",  u"Praktijkadres", u"Postcode",       u"Plaats",
    u"Praktijkemail", u"Telefoon",      u"Zorvex database"};

// Where the save tells the user what it found, one message at a time, in order.
class PracticeNotices {
  public:
    virtual ~PracticeNotices() = default;
    virtual void tell(const std::u16string& message) = 0;
    // The table now holds what was written (new keys among it); told before the message that says so.
    virtual void users_saved() = 0;
};

// A row with a name gets a new key; a row without one loses its key.
void new_user_key(UserTable& table, std::size_t row, SystemFacts& system);
// Rows 0 to 100 that hold a name get a mark. A mark is never taken away.
void mark_user_rows(UserTable& table);
// After a completed edit of the cell (row, column): without a practice name nothing happens; with one, an
// edited name gives its row a new key, every named row up to row 100 is marked, and saving is enabled.
// Returns whether saving is to be enabled.
bool user_cells_changed(UserTable& table, std::u16string_view practice_name, std::size_t row,
                        std::size_t column, SystemFacts& system);
// A click on the cell (row, column): on the mark column it removes that row's user by `walk`; anywhere else
// it does nothing. Returns whether saving is to be enabled.
bool click_user_cell(UserTable& table, std::size_t row, std::size_t column, RemovalWalk walk);
// Delete on the cell (row, column) removes the user as a click would, but only on the mark of a marked row:
// elsewhere the click would at most empty an empty row.
bool delete_removes_user(const UserTable& table, std::size_t row, std::size_t column);

// A row whose name `others` other rows share.
struct DuplicateRow {
    std::size_t row = 0;
    std::size_t others = 0;
    bool operator==(const DuplicateRow&) const = default;
};
// Every named row that shares its name (exactly: case and spaces count), in row order; empty when every name
// is unique. One pass over the table, so that thousands of users are checked in linear time.
std::vector<DuplicateRow> check_unique_accounts(const UserTable& table);

// The host's database files (*.DAT, any case) directly in `folder`, with or without a trailing backslash.
std::size_t count_database_files(const FileSystem& files, const std::u16string& folder);
// The practice file is written in the system's code page: a character it lacks would come back as '?'. One
// line per field that holds such characters, named as its label names it; empty when every field can be
// written as it stands.
std::u16string unstorable_fields_message(const SystemFacts& system, const PracticeRecord& record);

// The save: refused, with the reason told, when names repeat, when the database folder holds fewer than five
// database files, or when a field holds characters the file cannot store, in that order; otherwise both files
// are written (the program-folder guard runs there), the table then holds what was written, and "Gegevens
// opgeslagen" is told. A failed write throws.
void save_practice_data(Platform& platform, const InstallContext& context, const PracticeRecord& record,
                        UserTable& table, const PracticeRules& rules, PracticeNotices& notices);

}  // namespace movra
