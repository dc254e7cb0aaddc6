#pragma once
// The cell store behind the user grid: 200 rows of five text cells. Its storage grows when a users file
// brings more lines, so that the rows nobody sees are still saved.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace movra {

enum UserColumn : std::size_t {
    col_mark = 0,
    col_name = 1,
    col_password = 2,
    col_user_key = 3,
    col_filler = 4
};

class UserTable {
  public:
    static constexpr std::size_t shown_rows = 200;
    static constexpr std::size_t columns = 5;
    using Row = std::array<std::u16string, columns>;

    UserTable() : rows_(shown_rows) {}

    std::size_t row_count() const { return rows_.size(); }
    const std::u16string& cell(std::size_t row, std::size_t column) const { return rows_.at(row).at(column); }
    void set_cell(std::size_t row, std::size_t column, std::u16string text);
    const Row& row(std::size_t row) const { return rows_.at(row); }

    bool has_user(std::size_t row) const { return !cell(row, col_name).empty(); }
    // Rows 0 to n-1 become `rows`, every row below them is emptied; the table keeps its size.
    void replace_from_top(std::vector<Row> rows);

  private:
    std::vector<Row> rows_;
};

}  // namespace movra
