// The user grid: a window class of our own, painted by us, with an EDIT laid over a cell while it is
// being edited.
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/win32/wide.h"
#include "widgets/palette.h"
#include "widgets/win32/accessibility.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

using movra::win32::from_wide;
using movra::win32::wide;

constexpr wchar_t grid_class[] = L"MovraGrid";
constexpr UINT_PTR editor_subclass_id = 2;
constexpr Color grid_line_color{192, 192, 192};
// Figures at 96 DPI, as all the widgets' figures are.
constexpr int text_margin = 2;
constexpr int wheel_rows = 3;

class GridPeer : public NativePeer, private GridAccessHost {
  public:
    explicit GridPeer(TAdvColumnGrid& grid) : NativePeer(grid), grid_(grid), accessibility_(*this) {
        register_own_class(grid_class, CS_DBLCLKS, IDC_ARROW);
        create({.class_name = grid_class,
                .style = WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN,
                .ex_style = WS_EX_CLIENTEDGE,
                .own_class = true});
        initialize();
        update_scroll_bar();
    }

    ~GridPeer() override {
        // Destroying the editor takes its focus away; that must not count as a completed edit.
        if (HWND editor = editor_.get())
            RemoveWindowSubclass(editor, &GridPeer::editor_proc, editor_subclass_id);
        editor_.reset();
    }

    void sync(Property what) override {
        NativePeer::sync(what);
        if (!hwnd())
            return;
        if (what == Property::current) {
            ensure_visible(grid_.current());
            accessibility_.current_moved();
        }
        if (what == Property::content || what == Property::columns || what == Property::current ||
            what == Property::color)
            repaint();
    }

  protected:
    bool mirrors_text() const override { return false; }

    void apply_font() override {
        // An open editor uses the fonts that are about to go.
        commit_editor(true);
        NativePeer::apply_font();
        bold_font_ = shared_font(widget().font(), dpi(), true);
        repaint();
    }

    // Row heights and column widths are the grid's own, scaled: the rows on a page change.
    void dpi_changed() override {
        update_scroll_bar();
        scroll_to(top_row_);
        repaint();
    }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_ERASEBKGND:
                return 1;  // WM_PAINT covers every pixel
            case WM_PAINT:
                paint();
                return 0;
            case WM_SIZE:
                update_scroll_bar();
                scroll_to(top_row_);
                return 0;
            case WM_VSCROLL:
                on_scroll(LOWORD(wparam));
                return 0;
            case WM_MOUSEWHEEL: {
                wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wparam);
                const int notches = wheel_rest_ / WHEEL_DELTA;
                wheel_rest_ %= WHEEL_DELTA;
                scroll_to(top_row_ - notches * wheel_rows);
                return 0;
            }
            case WM_LBUTTONDOWN: {
                set_focus(hwnd());
                if (const auto cell = hit({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)})) {
                    if (wparam & MK_SHIFT)
                        grid_.user_select_to(cell->row, cell->column);
                    else
                        grid_.user_click_cell(cell->row, cell->column);
                    begin_drag();
                }
                return 0;
            }
            case WM_MOUSEMOVE:
                drag_to({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, (wparam & MK_LBUTTON) != 0);
                show_cell_hint({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
                break;
            case WM_LBUTTONUP:
                end_drag();
                return 0;
            case WM_CAPTURECHANGED:
                dragging_ = false;
                return 0;
            case WM_LBUTTONDBLCLK:
                if (const auto cell = hit({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)})) {
                    grid_.set_current(*cell);
                    open_editor(std::nullopt);
                }
                return 0;
            case WM_GETDLGCODE:
                // Enter, Tab and the arrows belong to the grid, not to the dialog manager.
                return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_KEYDOWN:
                if (on_key(static_cast<UINT>(wparam)))
                    return 0;
                break;
            case WM_CHAR:
                if (wparam >= L' ' && wparam != 0x7f)
                    open_editor(static_cast<wchar_t>(wparam));
                return 0;
            case WM_SETFOCUS: {
                repaint();
                // After the system's focus event for the window: the reader then moves on to the cell.
                const LRESULT result = NativePeer::on_message(message, wparam, lparam);
                accessibility_.current_moved();
                return result;
            }
            case WM_KILLFOCUS:
            case WM_UPDATEUISTATE:
                repaint();
                break;
            case WM_CTLCOLOREDIT:
                if (reinterpret_cast<HWND>(lparam) == editor_.get() && editor_brush_) {
                    const GridColumn& column = grid_.columns().at(editor_cell_.column);
                    set_text_color(reinterpret_cast<HDC>(wparam),
                                   colorref(shown_text(column.font_color, column.color)));
                    set_background_color(reinterpret_cast<HDC>(wparam),
                                         colorref(shown_background(column.color)));
                    return reinterpret_cast<LRESULT>(editor_brush_.get());
                }
                break;
            default:
                break;
        }
        return NativePeer::on_message(message, wparam, lparam);
    }

  private:
    int row_count() const { return static_cast<int>(grid_.visible_rows()); }
    // In window pixels, as everything below that measures the grid's window.
    int row_height() const { return std::max(1, dpi().scale(grid_.row_height())); }

    // The left edge of a column (or the right edge of the last for the column count). Edges are scaled
    // rather than widths: the cells that are painted and the cells the mouse hits are the same ones, and
    // neighbouring cells share their border at any DPI.
    int column_left(std::size_t column) const {
        int left = 0;
        for (std::size_t c = 0; c < column && c < grid_.columns().size(); ++c)
            left += grid_.columns()[c].width;
        return dpi().scale(left);
    }

    RECT client() const {
        RECT rect;
        check(GetClientRect(hwnd(), &rect), "GetClientRect");
        return rect;
    }

    // Rows wholly inside the window: what a page is.
    int page_rows() const { return std::max(1, static_cast<int>(client().bottom) / row_height()); }

    // The cell's rectangle including its grid lines on the right and bottom.
    RECT cell_rect(CellRef cell) const {
        if (cell.column >= grid_.columns().size())
            throw std::out_of_range("grid column " + std::to_string(cell.column));
        const int top = (static_cast<int>(cell.row) - top_row_) * row_height();
        return {column_left(cell.column), top, column_left(cell.column + 1), top + row_height()};
    }

    std::optional<CellRef> hit(POINT point) const {
        if (point.x < 0 || point.y < 0)
            return std::nullopt;
        const int row = top_row_ + point.y / row_height();
        if (row >= row_count())
            return std::nullopt;
        for (std::size_t c = 0; c < grid_.columns().size(); ++c)
            if (point.x < column_left(c + 1))
                return CellRef{static_cast<std::size_t>(row), c};
        return std::nullopt;
    }

    void repaint() { check(InvalidateRect(hwnd(), nullptr, FALSE), "InvalidateRect"); }

    void update_scroll_bar() {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = row_count() - 1;
        info.nPage = static_cast<UINT>(page_rows());
        info.nPos = top_row_;
        SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);  // returns the position, not an error
    }

    void scroll_to(int top) {
        top = std::clamp(top, 0, std::max(0, row_count() - page_rows()));
        if (top == top_row_)
            return;
        // The editor sits over one cell; it closes rather than float over another.
        commit_editor(true);
        top_row_ = top;
        update_scroll_bar();
        repaint();
    }

    void on_scroll(WORD request) {
        switch (request) {
            case SB_LINEUP:
                return scroll_to(top_row_ - 1);
            case SB_LINEDOWN:
                return scroll_to(top_row_ + 1);
            case SB_PAGEUP:
                return scroll_to(top_row_ - page_rows());
            case SB_PAGEDOWN:
                return scroll_to(top_row_ + page_rows());
            case SB_TOP:
                return scroll_to(0);
            case SB_BOTTOM:
                return scroll_to(row_count());
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: {
                SCROLLINFO info{};
                info.cbSize = sizeof(info);
                info.fMask = SIF_TRACKPOS;
                check(GetScrollInfo(hwnd(), SB_VERT, &info), "GetScrollInfo");
                return scroll_to(info.nTrackPos);
            }
            default:
                return;
        }
    }

    void ensure_visible(CellRef cell) {
        const int row = static_cast<int>(cell.row);
        if (row < top_row_)
            scroll_to(row);
        else if (row >= top_row_ + page_rows())
            scroll_to(row - page_rows() + 1);
    }

    bool move_current(int rows, int columns) {
        if (grid_.columns().empty())
            return false;
        const CellRef current = grid_.current();
        const int row = std::clamp(static_cast<int>(current.row) + rows, 0, row_count() - 1);
        const int column = std::clamp(static_cast<int>(current.column) + columns, 0,
                                      static_cast<int>(grid_.columns().size()) - 1);
        grid_.set_current({static_cast<std::size_t>(row), static_cast<std::size_t>(column)});
        return true;
    }

    // Tab walks the cells row by row; past the last (or before the first) it leaves the grid.
    void tab(bool backwards) {
        const int last_column = static_cast<int>(grid_.columns().size()) - 1;
        if (last_column < 0)
            return;
        const CellRef current = grid_.current();
        int row = static_cast<int>(current.row),
            column = static_cast<int>(current.column) + (backwards ? -1 : 1);
        if (column > last_column) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = last_column;
            --row;
        }
        if (row < 0 || row >= row_count()) {
            if (HWND next = GetNextDlgTabItem(GetAncestor(hwnd(), GA_ROOT), hwnd(), backwards))
                set_focus(next);
            return;
        }
        grid_.set_current({static_cast<std::size_t>(row), static_cast<std::size_t>(column)});
    }

    bool on_key(UINT key) {
        if (GetKeyState(VK_SHIFT) < 0 && extend_by_key(key))
            return true;
        switch (key) {
            case VK_F2:
            case VK_RETURN:
                open_editor(std::nullopt);
                return true;
            case VK_UP:
                return move_current(-1, 0);
            case VK_DOWN:
                return move_current(1, 0);
            case VK_LEFT:
                return move_current(0, -1);
            case VK_RIGHT:
                return move_current(0, 1);
            case VK_PRIOR:
                return move_current(-page_rows(), 0);
            case VK_NEXT:
                return move_current(page_rows(), 0);
            case VK_HOME:
                return move_current(0, -static_cast<int>(grid_.columns().size()));
            case VK_END:
                return move_current(0, static_cast<int>(grid_.columns().size()));
            case VK_TAB:
                if (GetKeyState(VK_CONTROL) < 0)
                    leave(GetKeyState(VK_SHIFT) < 0);
                else
                    tab(GetKeyState(VK_SHIFT) < 0);
                return true;
            case VK_DELETE:
                grid_.user_delete_key();
                return true;
            default:
                return false;
        }
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from any cell: Tab alone walks 800 cells first.
    void leave(bool backwards) {
        if (HWND next = GetNextDlgTabItem(GetAncestor(hwnd(), GA_ROOT), hwnd(), backwards);
            next && next != hwnd())
            set_focus(next);
    }

    // One focus mark on the screen: the current cell's box shows only while the grid has the focus, and
    // not while the window hides focus marks until the keyboard is used.
    bool shows_focus_box() const {
        return (GetFocus() == hwnd()) && !(SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
    }

    void paint() {
        const PaintScope paint(hwnd());
        const RECT area = client();
        if (area.right <= 0 || area.bottom <= 0)
            return;
        // Drawn off screen first, then copied: the cells do not flicker while the grid scrolls.
        const MemoryDc memory(check(CreateCompatibleDC(paint.dc()), "CreateCompatibleDC"));
        const BitmapHandle bitmap(
            check(CreateCompatibleBitmap(paint.dc(), area.right, area.bottom), "CreateCompatibleBitmap"));
        const Selection bitmap_selection(memory.get(), bitmap.get());
        const Selection font_selection(memory.get(), font());
        const HDC dc = memory.get();
        check(FillRect(dc, &area, background_brush()), "FillRect");
        set_transparent(dc);

        const BrushHandle line_brush = create_brush(shown_line(grid_line_color));
        std::vector<BrushHandle> column_brushes;
        for (const GridColumn& column : grid_.columns())
            column_brushes.push_back(create_brush(shown_background(column.color)));

        const int margin = dpi().scale(text_margin);
        const int last_row = std::min(row_count(), top_row_ + page_rows() + 1);
        for (int row = top_row_; row < last_row; ++row) {
            for (std::size_t c = 0; c < grid_.columns().size(); ++c) {
                const GridColumn& column = grid_.columns()[c];
                const CellRef cell{static_cast<std::size_t>(row), c};
                const RECT rect = cell_rect(cell);
                if (rect.left >= area.right)
                    break;
                RECT inner{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
                const bool selected = in_range_selection(cell);
                check(FillRect(dc, &inner,
                               selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : column_brushes[c].get()),
                      "FillRect");
                const RECT right_line{rect.right - 1, rect.top, rect.right, rect.bottom};
                const RECT bottom_line{rect.left, rect.bottom - 1, rect.right, rect.bottom};
                check(FillRect(dc, &right_line, line_brush.get()), "FillRect");
                check(FillRect(dc, &bottom_line, line_brush.get()), "FillRect");

                const std::u16string& stored = grid_.cell(cell.row, cell.column);
                if (stored.empty())
                    continue;
                // A masked column shows one star per character, as the grid pack's password columns do.
                const std::wstring text = column.password ? std::wstring(stored.size(), L'*') : wide(stored);
                check(SelectObject(dc, column.bold ? bold_font_ : font()), "SelectObject");
                set_text_color(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                            : colorref(shown_text(column.font_color, column.color)));
                RECT text_rect{inner.left + margin, inner.top, inner.right - margin, inner.bottom};
                check(DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_rect,
                                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS),
                      "DrawTextW");
            }
        }

        const CellRef current = grid_.current();
        const int current_row = static_cast<int>(current.row);
        if (current.column < grid_.columns().size() && current_row >= top_row_ && current_row < last_row &&
            shows_focus_box()) {
            const RECT rect = cell_rect(current);
            const RECT focus{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
            set_text_color(dc, RGB(0, 0, 0));
            set_background_color(dc, RGB(255, 255, 255));
            check(DrawFocusRect(dc, &focus), "DrawFocusRect");
        }
        check(BitBlt(paint.dc(), 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY), "BitBlt");
    }

    // Opens the in-place editor on the current cell, with its text, or with the typed character instead.
    void open_editor(std::optional<wchar_t> typed) {
        const CellRef cell = grid_.current();
        if (editor_ || !grid_.usable() || cell.column >= grid_.columns().size() ||
            cell.row >= grid_.visible_rows())
            return;
        const GridColumn& column = grid_.columns()[cell.column];
        if (column.read_only)
            return;
        ensure_visible(cell);

        const HFONT editor_font = column.bold ? bold_font_ : font();
        const RECT rect = cell_rect(cell);
        const int height = std::min<int>(text_height(editor_font) + 2, rect.bottom - rect.top - 1);
        const int top = rect.top + (rect.bottom - rect.top - 1 - height) / 2;
        const std::wstring text = typed ? std::wstring(1, *typed) : wide(grid_.cell(cell.row, cell.column));
        const DWORD style =
            WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_LEFT | (column.password ? ES_PASSWORD : 0);
        editor_brush_ = create_brush(shown_background(column.color));
        const int margin = dpi().scale(text_margin);
        editor_.reset(check(CreateWindowExW(0, L"EDIT", text.c_str(), style, rect.left + margin, top,
                                            rect.right - rect.left - 1 - margin, height, hwnd(), nullptr,
                                            GetModuleHandleW(nullptr), nullptr),
                            "CreateWindowExW(EDIT)"));
        editor_cell_ = cell;
        check(SetWindowSubclass(editor_.get(), &GridPeer::editor_proc, editor_subclass_id,
                                reinterpret_cast<DWORD_PTR>(this)),
              "SetWindowSubclass");
        SendMessageW(editor_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(editor_font), FALSE);
        SendMessageW(editor_.get(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        if (column.password)
            SendMessageW(editor_.get(), EM_SETPASSWORDCHAR, L'*', 0);
        SendMessageW(editor_.get(), EM_SETSEL, text.size(), text.size());
        set_focus(editor_.get());
    }

    int text_height(HFONT font) const {
        const WindowDc dc(hwnd());
        const Selection selection(dc.get(), font);
        TEXTMETRICW metrics;
        check(GetTextMetricsW(dc.get(), &metrics), "GetTextMetricsW");
        return metrics.tmHeight;
    }

    // Takes the editor down and reports its text as the cell's new text. With `refocus` the grid takes the
    // focus back (Enter, Tab); otherwise the focus is already on its way elsewhere.
    void commit_editor(bool refocus) { close_editor(refocus, true); }
    void cancel_editor() { close_editor(true, false); }

    void close_editor(bool refocus, bool commit) {
        if (!editor_ || closing_editor_)
            return;
        const CellRef cell = editor_cell_;
        std::u16string text;
        {
            // Taking the editor down moves the focus, which reports back here; this ends the recursion, and
            // is cleared however the closing ends.
            closing_editor_ = true;
            struct Reopen {
                bool& closing;
                ~Reopen() { closing = false; }
            } reopen{closing_editor_};
            text = from_wide(window_text(editor_.get()));
            if (refocus)
                set_focus(hwnd());
            const Window editor = std::move(editor_);
            check(RemoveWindowSubclass(editor.get(), &GridPeer::editor_proc, editor_subclass_id),
                  "RemoveWindowSubclass");
        }
        // The editor's window is gone; its colour may go too.
        editor_brush_.reset();
        repaint();
        if (commit)
            commit_cell(cell, std::move(text));
    }

    void commit_cell(CellRef cell, std::u16string text) {
        const std::u16string before = grid_.cell(cell.row, cell.column);
        grid_.user_edit_cell(cell.row, cell.column, std::move(text));
        if (hwnd() && grid_.cell(cell.row, cell.column) != before)
            accessibility_.cell_committed(cell);
    }

    // --- What a screen reader reads ---

    std::optional<LRESULT> accessible_object(WPARAM wparam, LPARAM object) override {
        return accessibility_.answer(wparam, object);
    }
    const TAdvColumnGrid& accessible_grid() const override { return grid_; }
    HWND accessible_window() const override { return hwnd(); }
    RECT cell_on_screen(CellRef cell) const override {
        const int row = static_cast<int>(cell.row);
        if (cell.column >= grid_.columns().size() || row < top_row_ || row >= top_row_ + page_rows())
            return {};
        RECT rect = cell_rect(cell);
        const RECT area = client();
        IntersectRect(&rect, &rect, &area);
        MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    std::optional<CellRef> cell_at_screen(POINT point) const override {
        if (!ScreenToClient(hwnd(), &point))
            return std::nullopt;
        const RECT area = client();
        const std::optional<CellRef> cell = PtInRect(&area, point) ? hit(point) : std::nullopt;
        if (!cell || static_cast<int>(cell->row) >= top_row_ + page_rows())
            return std::nullopt;
        return cell;
    }

    static LRESULT CALLBACK editor_proc(HWND editor, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                        DWORD_PTR data) {
        auto* grid = reinterpret_cast<GridPeer*>(data);
        try {
            switch (message) {
                case WM_GETDLGCODE:
                    return DLGC_WANTALLKEYS | DefSubclassProc(editor, message, wparam, lparam);
                case WM_KEYDOWN:
                    // Each of these ends the editor's life: nothing may touch `editor` afterwards.
                    switch (wparam) {
                        case VK_RETURN:
                            grid->commit_editor(true);
                            return 0;
                        case VK_ESCAPE:
                            grid->cancel_editor();
                            return 0;
                        case VK_TAB:
                            grid->commit_editor(true);
                            if (GetKeyState(VK_CONTROL) < 0)
                                grid->leave(GetKeyState(VK_SHIFT) < 0);
                            else
                                grid->tab(GetKeyState(VK_SHIFT) < 0);
                            return 0;
                        case VK_UP:
                        case VK_DOWN:
                            grid->commit_editor(true);
                            grid->move_current(wparam == VK_UP ? -1 : 1, 0);
                            return 0;
                        default:
                            break;
                    }
                    break;
                case WM_CHAR:
                    // A single-line edit beeps at these; the keys were handled on WM_KEYDOWN.
                    if (wparam == L'\r' || wparam == L'\t' || wparam == 0x1b)
                        return 0;
                    break;
                case WM_KILLFOCUS: {
                    const LRESULT result = DefSubclassProc(editor, message, wparam, lparam);
                    grid->commit_editor(false);
                    return result;
                }
                case WM_NCDESTROY:
                    RemoveWindowSubclass(editor, &GridPeer::editor_proc, editor_subclass_id);
                    if (grid->editor_.get() == editor)
                        grid->editor_.release();
                    break;
                default:
                    break;
            }
        } catch (...) {
            report_current_exception();
            return 0;
        }
        return DefSubclassProc(editor, message, wparam, lparam);
    }

    // --- Range selection ---

    // Cells of a selection of more than one cell are drawn selected; a lone current cell shows only its focus
    // box.
    bool in_range_selection(CellRef cell) const {
        const CellRange selection = grid_.selection();
        return !selection.single_cell() && selection.contains(cell);
    }

    // The cell under `point`, or the nearest one inside the grid: a drag past an edge reaches the edge's
    // cells, and past the top or bottom the rows beyond, which scroll into view.
    CellRef nearest_cell(POINT point) const {
        const int last_column = static_cast<int>(grid_.columns().size()) - 1;
        std::size_t column = static_cast<std::size_t>(last_column);
        for (std::size_t c = 0; c < grid_.columns().size(); ++c)
            if (point.x < column_left(c + 1)) {
                column = c;
                break;
            }
        int row = top_row_ + point.y / row_height();
        if (point.y < 0)
            row = top_row_ - 1;
        else if (point.y >= client().bottom)
            row = top_row_ + page_rows();
        row = std::clamp(row, 0, row_count() - 1);
        return {static_cast<std::size_t>(row), column};
    }

    void begin_drag() {
        // The click's handler may have moved the focus away, or shown a message: no drag then.
        if (GetFocus() != hwnd())
            return;
        SetCapture(hwnd());  // returns the previous capture window, not an error
        dragging_ = true;
    }

    void drag_to(POINT point, bool button_down) {
        if (!dragging_ || grid_.columns().empty())
            return;
        if (!button_down)
            return end_drag();  // the button came up where we did not hear it
        const CellRef cell = nearest_cell(point);
        grid_.user_select_to(cell.row, cell.column);
    }

    void end_drag() {
        if (!dragging_)
            return;
        dragging_ = false;
        check(ReleaseCapture(), "ReleaseCapture");
    }

    // Shift with a movement key moves the current cell as the key alone would, with the anchor staying.
    bool extend_by_key(UINT key) {
        if (grid_.columns().empty())
            return false;
        const int columns = static_cast<int>(grid_.columns().size());
        int rows = 0, across = 0;
        switch (key) {
            case VK_UP:
                rows = -1;
                break;
            case VK_DOWN:
                rows = 1;
                break;
            case VK_LEFT:
                across = -1;
                break;
            case VK_RIGHT:
                across = 1;
                break;
            case VK_PRIOR:
                rows = -page_rows();
                break;
            case VK_NEXT:
                rows = page_rows();
                break;
            case VK_HOME:
                across = -columns;
                break;
            case VK_END:
                across = columns;
                break;
            default:
                return false;
        }
        const CellRef current = grid_.current();
        const int row = std::clamp(static_cast<int>(current.row) + rows, 0, row_count() - 1);
        const int column = std::clamp(static_cast<int>(current.column) + across, 0, columns - 1);
        grid_.user_select_to(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
        return true;
    }

    // --- Cell hints ---

    // Whether the cell's text, as drawn, fits between its margins.
    bool text_fits(CellRef cell) const {
        const std::u16string& stored = grid_.cell(cell.row, cell.column);
        if (stored.empty())
            return true;
        const GridColumn& column = grid_.columns().at(cell.column);
        const std::wstring text = column.password ? std::wstring(stored.size(), L'*') : wide(stored);
        const WindowDc dc(hwnd());
        const Selection selection(dc.get(), column.bold ? bold_font_ : font());
        SIZE size;
        check(GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size),
              "GetTextExtentPoint32W");
        const RECT rect = cell_rect(cell);
        return size.cx <= rect.right - rect.left - 1 - 2 * dpi().scale(text_margin);
    }

    std::u16string hint_text() const override {
        return hovered_ ? grid_.hint_at(*hovered_, text_fits(*hovered_)) : grid_.hint();
    }

    // The hint follows the cell under the mouse; a tip showing another text goes, and the next rest of the
    // mouse shows the new one.
    void show_cell_hint(POINT point) {
        if (!grid_.HintShowCells)
            return;
        const std::optional<CellRef> cell = hit(point);
        if (cell == hovered_)
            return;
        const std::u16string before = hint_text();
        hovered_ = cell;
        if (hint_text() == before)
            return;
        apply_hint();
        if (FormTooltips* tips = form_tooltips(false); tips && IsWindowVisible(tips->window()))
            SendMessageW(tips->window(), TTM_POP, 0, 0);  // returns nothing
    }

    TAdvColumnGrid& grid_;
    bool dragging_ = false;
    std::optional<CellRef> hovered_;
    HFONT bold_font_ = nullptr;  // shared, owned by the font cache
    int top_row_ = 0;
    int wheel_rest_ = 0;
    Window editor_;
    BrushHandle editor_brush_;
    CellRef editor_cell_;
    bool closing_editor_ = false;
    GridAccessibility accessibility_;
};

}  // namespace

std::unique_ptr<NativePeer> make_grid_peer(TAdvColumnGrid& grid) {
    return std::make_unique<GridPeer>(grid);
}

}  // namespace movra::ui::win32
