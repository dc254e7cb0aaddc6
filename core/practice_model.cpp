/*
 * Applies the practice-data rules shared by the installer and the editor to a UserTable.
 * practice_rules picks where the two programs differ, and the edit and click handlers keep keys
 * and marks in step with the names. save_practice_data runs three checks in order and hands the
 * record and table to save_practice_files only when all pass. A failed check tells its reason
 * through PracticeNotices and returns; only a passing save calls users_saved and then tells the
 * success message.
 */
#include "core/practice_model.h"

#include <map>

#include "platform/text_file.h"

namespace movra {
namespace {

std::u16string decimal(std::size_t number) {
    // The digits are ASCII, so each char widens to the same char16_t value.
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// Moves `row`'s marked successors up over it, mark to key (the filler is not shown and stays); returns the
// row where the walk stopped.
std::size_t shift_marked_rows_up(UserTable& table, std::size_t row) {
    const std::size_t last = table.row_count() - 1;
    // The loop continues while the current row is still marked. Example: marks in rows 2 to 4 and
    // none in row 5, click on row 2: rows 3, 4 and 5 are copied into rows 2, 3 and 4, and 5 is
    // returned. An unmarked clicked row returns itself unchanged.
    while (row < last && !table.cell(row, col_mark).empty()) {
        for (std::size_t column = col_mark; column <= col_user_key; ++column)
            table.set_cell(row, column, table.cell(row + 1, column));
        ++row;
    }
    return row;
}

void clear_row(UserTable& table, std::size_t row) {
    for (std::size_t column = 0; column < UserTable::columns; ++column)
        table.set_cell(row, column, {});
}

}  // namespace

PracticeRules practice_rules(ProgramKind kind) {
    // Every kind other than the installer gets the editor's rules.
    if (kind == ProgramKind::installer)
        return {.removal = RemovalWalk::clear_stopping_row,
                .report_duplicate_pairs = true,
                .duplicates_refusal =
                    u"Er zijn dubbele accounts ingevoerd, dit is niet mogelijk in de koppelapplicatie"};
    return {.removal = RemovalWalk::clear_repeated_end,
            .report_duplicate_pairs = false,
            .duplicates_refusal = u"Er zijn dubbele accounts ingevoerd, dit is niet toegestaan"};
}

void new_user_key(UserTable& table, std::size_t row, SystemFacts& system) {
    // Clearing a name also clears its key; a GUID is drawn only for a named row.
    table.set_cell(row, col_user_key, table.has_user(row) ? system.new_guid() : u"");
}

void mark_user_rows(UserTable& table) {
    for (std::size_t row = 0; row < marked_rows; ++row)
        if (table.has_user(row))
            table.set_cell(row, col_mark, u"x");
}

bool user_cells_changed(UserTable& table, std::u16string_view practice_name, std::size_t row,
                        std::size_t column, SystemFacts& system) {
    if (practice_name.empty())
        return false;
    // Only an edit of the name column renews the key; a password edit keeps it but still re-marks
    // the rows.
    if (column == col_name)
        new_user_key(table, row, system);
    mark_user_rows(table);
    return true;
}

bool click_user_cell(UserTable& table, std::size_t row, std::size_t column, RemovalWalk walk) {
    if (column != col_mark)
        return false;
    const std::size_t stopped = shift_marked_rows_up(table, row);
    switch (walk) {
        case RemovalWalk::clear_stopping_row:
            clear_row(table, stopped);
            return true;
        case RemovalWalk::clear_repeated_end:
            // A stopping row that is still marked can only be the last row, whose content the walk
            // also copied into the row above.
            if (!table.cell(stopped, col_mark).empty())
                clear_row(table, stopped);
            return false;
    }
    // Reached only for a value outside the two enumerators.
    return false;
}

bool delete_removes_user(const UserTable& table, std::size_t row, std::size_t column) {
    // The bound check keeps the cell lookup from reading past the table.
    return column == col_mark && row < table.row_count() && !table.cell(row, col_mark).empty();
}

std::vector<DuplicateRow> check_unique_accounts(const UserTable& table) {
    // The first pass counts named rows per exact name, and the second pass reports each named row
    // with that count minus itself. Example: A in rows 1 and 4 and B in row 2 give {1, 1} and {4,
    // 1}, while row 2 is left out.
    std::map<std::u16string, std::size_t> rows_named;
    for (std::size_t row = 0; row < table.row_count(); ++row)
        if (table.has_user(row))
            ++rows_named[table.cell(row, col_name)];
    std::vector<DuplicateRow> duplicates;
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        if (!table.has_user(row))
            continue;
        const std::size_t others = rows_named[table.cell(row, col_name)] - 1;
        if (others != 0)
            duplicates.push_back({row, others});
    }
    return duplicates;
}

std::size_t count_database_files(const FileSystem& files, const std::u16string& folder) {
    const bool has_separator = !folder.empty() && folder.back() == u'\\';
    // Example: a folder given with or without one trailing backslash yields the same
    // single-separator *.DAT pattern.
    return files.count_matching_files(folder + (has_separator ? u"" : u"\\") + u"*.DAT");
}

std::u16string unstorable_fields_message(const SystemFacts& system, const PracticeRecord& record) {
    std::u16string message;
    for (std::size_t field = 0; field < record.size(); ++field) {
        // Each field is checked on its own. Message lines are joined with CRLF, and each lists its
        // field's characters after single spaces.
        const std::vector<std::u16string> characters = unstorable_characters(system, record[field]);
        if (characters.empty())
            continue;
        if (!message.empty())
            message += u"\r\n";
        message +=
            std::u16string(practice_field_names[field]) + u" bevat tekens die niet kunnen worden opgeslagen:";
        for (const auto& character : characters)
            message += u" " + character;
    }
    return message;
}

void save_practice_data(Platform& platform, const InstallContext& context, const PracticeRecord& record,
                        UserTable& table, const PracticeRules& rules, PracticeNotices& notices) {
    if (const std::vector<DuplicateRow> duplicates = check_unique_accounts(table); !duplicates.empty()) {
        // Example: one name in rows 1, 3 and 6 tells "dubbel :1" twice, then 3 twice, then 6
        // twice, before the refusal.
        if (rules.report_duplicate_pairs)
            // One message per ordered pair: the row's number once for each other row of the same name.
            for (const DuplicateRow& duplicate : duplicates)
                for (std::size_t pair = 0; pair < duplicate.others; ++pair)
                    notices.tell(u"dubbel :" + decimal(duplicate.row));
        notices.tell(rules.duplicates_refusal);
        return;
    }
    // The database field holds a folder; fewer than five .DAT files there stops the save before
    // anything is written.
    if (count_database_files(platform.files, record[databasenaam]) < minimum_database_files) {
        notices.tell(u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database");
        return;
    }
    if (const std::u16string refusal = unstorable_fields_message(platform.system, record); !refusal.empty()) {
        notices.tell(refusal);
        return;
    }
    // Called with the default UsersFileKeys. If the guard or a write throws, users_saved and the
    // success message are not reached.
    save_practice_files(platform, context, record, table);
    notices.users_saved();
    notices.tell(u"Gegevens opgeslagen");
}

}  // namespace movra
