/*
 * Writes single cells and replaces rows wholesale; neither ever shrinks the table, so rows beyond
 * the shown 200 survive.
 */
#include "core/user_table.h"

#include <algorithm>

namespace movra {

void UserTable::set_cell(std::size_t row, std::size_t column, std::u16string text) {
    if (row >= rows_.size())
        rows_.resize(row + 1);
    // The column must be below 5, or at() throws std::out_of_range, after the row list may already
    // have grown.
    rows_[row].at(column) = std::move(text);
}

void UserTable::replace_from_top(std::vector<Row> rows) {
    // With 200 rows held and 3 loaded, the result has 200 rows: rows 0 to 2 loaded and rows 3 to
    // 199 empty.
    const std::size_t size = std::max(rows_.size(), rows.size());
    rows.resize(size);
    rows_ = std::move(rows);
}

}  // namespace movra
