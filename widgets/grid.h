#pragma once
// The user grid: a cell store of text rows with per-column presentation, in-place editing and the
// click and cells-changed events. Cells the program writes raise no events.
#include <cstddef>
#include <string>
#include <vector>

#include "core/user_table.h"
#include "widgets/widget.h"

namespace movra::ui {

struct GridColumn {
    int width = 64;
    Color color = colors::window;
    Color font_color = colors::black;
    bool bold = false;
    bool password = false;   // shown masked
    bool read_only = false;
};

struct CellRef {
    std::size_t row = 0, column = 0;
    bool operator==(const CellRef&) const = default;
};

class TAdvColumnGrid : public Widget {
public:
    // White beyond the last column, as grids are.
    TAdvColumnGrid(Widget* parent, std::string name);

    std::vector<GridColumn> columns;  // the visible ones; the store may hold more
    // What a screen reader calls each visible column's cells, as the captions above the grid do.
    std::vector<std::u16string> column_titles;
    int row_height = 23;
    bool HintShowCells = false;

    std::size_t visible_rows() const { return UserTable::shown_rows; }
    const UserTable& cells() const { return cells_; }
    const std::u16string& cell(std::size_t row, std::size_t column) const { return cells_.cell(row, column); }
    void set_cell(std::size_t row, std::size_t column, std::u16string text);
    // Whole-row copy, every column of the store.
    void copy_row(std::size_t from, std::size_t to);
    void clear_row(std::size_t row);
    // Direct access for loading and saving; tell the grid afterwards with cells_replaced().
    UserTable& store() { return cells_; }
    void cells_replaced() { changed(Property::content); }

    const CellRef& current() const { return current_; }
    void set_current(CellRef cell);

    // (row, column), in that order.
    Event<std::size_t, std::size_t> OnClickCell;
    Event<> OnCellsChanged;

    // A click on a cell makes it current, then raises OnClickCell.
    void user_click_cell(std::size_t row, std::size_t column);
    // A completed in-place edit: the cell becomes current; a changed text is stored and raises
    // OnCellsChanged. Read-only and invisible columns cannot be edited.
    void user_edit_cell(std::size_t row, std::size_t column, std::u16string text);
    // Delete on the current cell: on the mark of a marked row it removes the row as a click on the mark
    // does; anywhere else it does nothing.
    void user_delete_key();

private:
    UserTable cells_;
    CellRef current_;
};

}  // namespace movra::ui
