#include "core/user_table.h"

namespace movra {

void UserTable::set_cell(std::size_t row, std::size_t column, std::u16string text) {
    if (row >= rows_.size()) rows_.resize(row + 1);
    rows_[row].at(column) = std::move(text);
}

}  // namespace movra
