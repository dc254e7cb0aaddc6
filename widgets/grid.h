#pragma once
// A grid of text cells: it shows a cell model with per-column presentation, edits its cells in place and
// raises the click, Delete and cells-changed events. What a cell or a column means is the model's owner's
// business. Cells the program writes raise no events.
#include <cstddef>
#include <string>
#include <vector>

#include "widgets/widget.h"

namespace movra::ui {

// What a grid shows: rows of text cells. The grid reads a cell's text to draw it and writes a completed
// in-place edit back.
class GridCells {
  public:
    virtual ~GridCells() = default;
    // The rows the grid shows.
    virtual std::size_t row_count() const = 0;
    virtual const std::u16string& text(std::size_t row, std::size_t column) const = 0;
    virtual void set_text(std::size_t row, std::size_t column, std::u16string text) = 0;
};

// Cells that only hold text: what a grid shows until it is given a model of its own.
class TextCells final : public GridCells {
  public:
    explicit TextCells(std::size_t rows) : rows_(rows) {}
    std::size_t row_count() const override { return rows_.size(); }
    // Empty for a cell never written.
    const std::u16string& text(std::size_t row, std::size_t column) const override;
    void set_text(std::size_t row, std::size_t column, std::u16string text) override;

  private:
    std::vector<std::vector<std::u16string>> rows_;
};

struct GridColumn {
    int width = 64;
    Color color = colors::window;
    Color font_color = colors::black;
    bool bold = false;
    bool password = false;  // shown masked
    bool read_only = false;
};

struct CellRef {
    std::size_t row = 0, column = 0;
    bool operator==(const CellRef&) const = default;
};

// A rectangle of cells, corners included.
struct CellRange {
    CellRef top_left, bottom_right;
    bool contains(CellRef cell) const {
        return cell.row >= top_left.row && cell.row <= bottom_right.row && cell.column >= top_left.column &&
               cell.column <= bottom_right.column;
    }
    bool single_cell() const { return top_left == bottom_right; }
    bool operator==(const CellRange&) const = default;
};

class TAdvColumnGrid : public Widget {
  public:
    // White beyond the last column, as grids are.
    TAdvColumnGrid(Widget* parent, std::string name);

    // The visible columns; the store may hold more.
    const std::vector<GridColumn>& columns() const { return columns_; }
    void set_columns(std::vector<GridColumn> columns);
    // What a screen reader calls each visible column's cells, as the captions above the grid do.
    const std::vector<std::u16string>& column_titles() const { return column_titles_; }
    void set_column_titles(std::vector<std::u16string> titles);
    int row_height() const { return row_height_; }
    void set_row_height(int height);
    bool HintShowCells = false;

    // Rows a grid shows when it is given no model.
    static constexpr std::size_t default_rows = 200;
    // The grid shows `cells` from now on; they must outlive it.
    void set_cells(GridCells& cells);
    std::size_t visible_rows() const { return cells_->row_count(); }
    const std::u16string& cell(std::size_t row, std::size_t column) const {
        return cells_->text(row, column);
    }
    void set_cell(std::size_t row, std::size_t column, std::u16string text);
    // The model's cells changed other than through the grid: it shows them again.
    void cells_replaced() { changed(Property::content); }

    const CellRef& current() const { return current_; }
    // Makes the cell current and the selection that cell alone.
    void set_current(CellRef cell);

    // The selected rectangle: from the anchor, where the selection started, to the current cell.
    CellRange selection() const;
    const CellRef& selection_anchor() const { return anchor_; }
    // Moves the current cell to `cell` while the anchor stays, so the selection spans both.
    void extend_selection(CellRef cell);

    // (row, column), in that order.
    Event<std::size_t, std::size_t> OnClickCell;
    // Delete pressed on the current cell (row, column) while no editor is open.
    Event<std::size_t, std::size_t> OnDeleteCell;
    Event<> OnCellsChanged;

    // A click on a cell makes it current, then raises OnClickCell.
    void user_click_cell(std::size_t row, std::size_t column);
    // A completed in-place edit: the cell becomes current; a changed text is stored and raises
    // OnCellsChanged. Read-only and invisible columns cannot be edited.
    void user_edit_cell(std::size_t row, std::size_t column, std::u16string text);
    // Shift+click, a drag or Shift with an arrow key reaching a cell: the selection grows or shrinks to it.
    // No click event: the cell was not clicked on its own.
    void user_select_to(std::size_t row, std::size_t column);

    // What the hint shows with the mouse resting on a cell whose text is `text_fits` in its column or not:
    // with HintShowCells, a cell whose text does not fit shows its whole text, except in a masked column,
    // whose text is never shown; anywhere else the grid's own hint.
    std::u16string hint_at(CellRef cell, bool text_fits) const;

    // Delete on the current cell raises OnDeleteCell for it.
    void user_delete_key();

  private:
    std::vector<GridColumn> columns_;
    std::vector<std::u16string> column_titles_;
    int row_height_ = 23;
    TextCells own_cells_{default_rows};
    GridCells* cells_ = &own_cells_;
    CellRef current_;
    CellRef anchor_;
};

}  // namespace movra::ui
