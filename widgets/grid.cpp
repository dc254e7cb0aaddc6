/*
 * TextCells keeps rows whose cells grow as they are written. TAdvColumnGrid reads and writes cell
 * text through a GridCells model, which is its own TextCells until set_cells replaces it. Setters
 * report changes through changed(). The user_ methods first check the row against the model's row
 * count and the column against the visible columns, then move the current cell or anchor and raise
 * their events.
 */
#include "widgets/grid.h"

#include <algorithm>

namespace movra::ui {

const std::u16string& TextCells::text(std::size_t row, std::size_t column) const {
    static const std::u16string empty;
    // at() throws std::out_of_range for a row beyond the count. A column past the stored cells
    // returns the shared empty string.
    const std::vector<std::u16string>& cells = rows_.at(row);
    return column < cells.size() ? cells[column] : empty;
}

void TextCells::set_text(std::size_t row, std::size_t column, std::u16string text) {
    std::vector<std::u16string>& cells = rows_.at(row);
    // Writing column 3 into a row holding one cell resizes the row to four cells, leaving cells 1
    // and 2 empty.
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = std::move(text);
}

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

void TAdvColumnGrid::set_cells(GridCells& cells) {
    cells_ = &cells;
    changed(Property::content);
}

void TAdvColumnGrid::set_cell(std::size_t row, std::size_t column, std::u16string text) {
    cells_->set_text(row, column, std::move(text));
    changed(Property::content);
}

void TAdvColumnGrid::set_current(CellRef cell) {
    // Returns without notice only when the selection is already that single cell.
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
    // The cell becomes current even when the text is unchanged; only a real change is stored and
    // raises OnCellsChanged.
    set_current({row, column});
    if (text == cells_->text(row, column))
        return;
    set_cell(row, column, std::move(text));
    OnCellsChanged.fire();
}

CellRange TAdvColumnGrid::selection() const {
    // Corners are normalised: anchor (5,1) with current (2,3) gives {(2,1), (5,3)}.
    return {{std::min(anchor_.row, current_.row), std::min(anchor_.column, current_.column)},
            {std::max(anchor_.row, current_.row), std::max(anchor_.column, current_.column)}};
}

// Checks no bounds and leaves the anchor where it is; the callers check the cell first.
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
    // Falls back to the grid's own hint when cell hints are off, when the text fits, when the cell
    // is outside the model or visible columns, or when the column is masked. An empty cell falls
    // back as well.
    if (!HintShowCells || text_fits || cell.row >= visible_rows() || cell.column >= columns_.size() ||
        columns_[cell.column].password)
        return hint();
    const std::u16string& text = cells_->text(cell.row, cell.column);
    return text.empty() ? hint() : text;
}

void TAdvColumnGrid::user_delete_key() {
    const CellRef cell = current_;
    // Checked again because the model may have fewer rows, or the grid fewer columns, than when
    // the cell became current.
    if (!usable() || cell.row >= visible_rows() || cell.column >= columns_.size())
        return;
    OnDeleteCell.fire(cell.row, cell.column);
}

}  // namespace movra::ui
