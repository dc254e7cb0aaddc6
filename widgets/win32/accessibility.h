#pragma once
// What a screen reader reads of our windows, through Active Accessibility: a window answers WM_GETOBJECT
// with an object that says its name, description and, for the grid, its rows and cells. The accessibility
// library is loaded at the first question, so that a program that nobody reads starts no slower.
#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <optional>
#include <string>

#include "widgets/grid.h"

namespace movra::ui::win32 {

// Name, description and role laid over the system's standard object of a window; what is not given
// stays the standard object's.
struct AccessibleText {
    std::optional<std::u16string> name;
    std::optional<std::u16string> description;
    std::optional<LONG> role;
};

// The answer to WM_GETOBJECT for the window's client object: the standard object with `text` over it.
// Zero when the system cannot make one (the caller then lets the window answer as it would).
LRESULT answer_client_object(HWND window, WPARAM wparam, const AccessibleText& text);

// What the grid's accessible objects ask of the grid's window while it exists.
class GridAccessHost {
  public:
    virtual ~GridAccessHost() = default;
    virtual const TAdvColumnGrid& accessible_grid() const = 0;
    virtual HWND accessible_window() const = 0;
    // The cell's rectangle on the screen; empty when the cell is scrolled out of sight.
    virtual RECT cell_on_screen(CellRef cell) const = 0;
    // The cell in sight under a point of the screen, if any.
    virtual std::optional<CellRef> cell_at_screen(POINT point) const = 0;
};

// The grid as a table for a screen reader: its children are the rows, objects of their own, and each
// row's children are its cells. A row is also the window's object number row + 1, so that an event can
// name a cell as (row + 1, column + 1).
class GridAccessibility {
  public:
    explicit GridAccessibility(GridAccessHost& host);
    // The objects that readers still hold answer that the grid has gone.
    ~GridAccessibility();
    GridAccessibility(const GridAccessibility&) = delete;
    GridAccessibility& operator=(const GridAccessibility&) = delete;

    // WM_GETOBJECT: the table for OBJID_CLIENT, a row for its number; nullopt for anything else.
    std::optional<LRESULT> answer(WPARAM wparam, LPARAM object);

    // The current cell moved, or the grid took the focus: focus and selection go to the cell.
    void current_moved();
    // The user's edit of a cell was stored.
    void cell_committed(CellRef cell);

    struct Link;

  private:
    std::shared_ptr<Link> link_;
};

// Tells a screen reader that a window's accessible name changed, and with `alert` that it is news the
// user should hear now (a banner that a check has just set).
void announce_name_change(HWND window, bool alert);

}  // namespace movra::ui::win32
