#include "widgets/grid.h"

#include <algorithm>

namespace movra::ui {

TAdvColumnGrid::TAdvColumnGrid(Widget* parent, std::string name) : Widget(parent, std::move(name)) {
    set_color(colors::window);
}

void TAdvColumnGrid::set_columns(std::vector<GridColumn> columns) {
    columns_ = std::move(columns);
    changed(Property::columns);
}

void TAdvColumnGrid::set_column_titles(std::vector<std::u16string> titles) {
    column_titles_ = std::move(titles);
    changed(Property::columns);
}

void TAdvColumnGrid::set_row_height(int height) {
    row_height_ = height;
    changed(Property::columns);
}

void TAdvColumnGrid::set_cell(std::size_t row, std::size_t column, std::u16string text) {
    cells_.set_cell(row, column, std::move(text));
    changed(Property::content);
}

void TAdvColumnGrid::copy_row(std::size_t from, std::size_t to) {
    for (std::size_t column = 0; column < UserTable::columns; ++column)
        cells_.set_cell(to, column, cells_.cell(from, column));
    changed(Property::content);
}

void TAdvColumnGrid::clear_row(std::size_t row) {
    for (std::size_t column = 0; column < UserTable::columns; ++column)
        cells_.set_cell(row, column, {});
    changed(Property::content);
}

void TAdvColumnGrid::set_current(CellRef cell) {
    if (cell == current_ && anchor_ == cell)
        return;
    current_ = cell;
    anchor_ = cell;
    changed(Property::current);
}

void TAdvColumnGrid::user_click_cell(std::size_t row, std::size_t column) {
    if (!usable() || row >= visible_rows() || column >= columns_.size())
        return;
    set_current({row, column});
    OnClickCell.fire(row, column);
}

void TAdvColumnGrid::user_edit_cell(std::size_t row, std::size_t column, std::u16string text) {
    if (!usable() || row >= visible_rows() || column >= columns_.size() || columns_[column].read_only)
        return;
    set_current({row, column});
    if (text == cells_.cell(row, column))
        return;
    set_cell(row, column, std::move(text));
    OnCellsChanged.fire();
}

CellRange TAdvColumnGrid::selection() const {
    return {{std::min(anchor_.row, current_.row), std::min(anchor_.column, current_.column)},
            {std::max(anchor_.row, current_.row), std::max(anchor_.column, current_.column)}};
}

void TAdvColumnGrid::extend_selection(CellRef cell) {
    if (cell == current_)
        return;
    current_ = cell;
    changed(Property::current);
}

void TAdvColumnGrid::user_select_to(std::size_t row, std::size_t column) {
    if (!usable() || row >= visible_rows() || column >= columns_.size())
        return;
    extend_selection({row, column});
}

std::u16string TAdvColumnGrid::hint_at(CellRef cell, bool text_fits) const {
    if (!HintShowCells || text_fits || cell.row >= visible_rows() || cell.column >= columns_.size() ||
        columns_[cell.column].password)
        return hint();
    const std::u16string& text = cells_.cell(cell.row, cell.column);
    return text.empty() ? hint() : text;
}

void TAdvColumnGrid::user_delete_key() {
    const CellRef cell = current_;
    if (cell.column != 0 || cell.row >= visible_rows() || cells_.cell(cell.row, 0).empty())
        return;
    user_click_cell(cell.row, cell.column);
}

}  // namespace movra::ui
