/*
 * Answers screen readers' requests for a window's accessible object. For ordinary windows,
 * answer_client_object wraps the system's standard object in LabelledAccessible, which overrides
 * name, description and role and forwards everything else. For the grid, GridAccessibility hands
 * out a table object whose children are row objects, and each row's child elements are cells
 * numbered column + 1. All grid objects share one Link whose host pointer the GridAccessibility
 * destructor clears, so objects a reader still holds answer grid_gone. Objects are reference
 * counted and reach the reader through hand_out.
 */
#include "widgets/win32/accessibility.h"

#include <new>
#include <string>

#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace movra::ui::win32 {
namespace {

// The library's two calls that answering needs, from the library loaded at the first question. A reader
// that cannot be answered (no library, no memory) gets the system's own answer: the window's procedure
// has nobody to report a failure to, and the program itself goes on unharmed.
struct Oleacc {
    HRESULT(WINAPI* create_standard)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* lresult_from_object)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    // The string allocator comes from oleaut32 rather than oleacc; every string returned to a
    // reader is allocated through it.
    BSTR(WINAPI* alloc_string)(const OLECHAR*, UINT) = nullptr;
};

const Oleacc* oleacc() {
    // A function-local static, so loading and COM initialisation happen once, on the first call;
    // later calls reuse that result, a failed one included.
    static const Oleacc loaded = [] {
        Oleacc library;
        // The objects live in this thread's apartment; a reader's calls arrive through its message loop.
        // Already initialised (S_FALSE) or in another mode: either way the thread can hand objects out.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (HMODULE module = movra::win32::load_system_library(L"oleacc.dll")) {
            library.create_standard = movra::win32::proc_address<decltype(library.create_standard)>(
                module, "CreateStdAccessibleObject");
            library.lresult_from_object = movra::win32::proc_address<decltype(library.lresult_from_object)>(
                module, "LresultFromObject");
        }
        if (HMODULE module = movra::win32::load_system_library(L"oleaut32.dll"))
            library.alloc_string =
                movra::win32::proc_address<decltype(library.alloc_string)>(module, "SysAllocStringLen");
        return library;
    }();
    // The result is null unless all three entry points were found, so callers need to test only
    // this pointer.
    return loaded.create_standard && loaded.lresult_from_object && loaded.alloc_string ? &loaded : nullptr;
}

// An empty variant and the integer CHILDID_SELF both name the object itself.
bool is_self(const VARIANT& child) {
    return child.vt == VT_EMPTY || (child.vt == VT_I4 && child.lVal == CHILDID_SELF);
}

// Only a VT_I4 variant carries a child number; any other type gives nothing, which the grid's
// column_of and row_of turn into an invalid child.
std::optional<long> child_number(const VARIANT& child) {
    if (child.vt != VT_I4)
        return std::nullopt;
    return child.lVal;
}

// *out is cleared before anything can fail, so each failure leaves a null string. The explicit
// length is the wide text's size, and a null from the allocator becomes E_OUTOFMEMORY.
HRESULT text_result(const std::u16string& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const Oleacc* library = oleacc();
    if (!library)
        return E_FAIL;
    const std::wstring wide_text = movra::win32::wide(text);
    *out = library->alloc_string(wide_text.data(), static_cast<UINT>(wide_text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// S_FALSE with a null string is the reply for a text property the object does not have.
HRESULT no_text(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}

// The libraries' VariantInit, without loading them for it.
void empty_variant(VARIANT* out) {
    out->vt = VT_EMPTY;
}

void set_number(VARIANT* out, long value) {
    empty_variant(out);
    out->vt = VT_I4;
    out->lVal = value;
}

// A null object, as when allocating a row fails, leaves the variant empty. Otherwise the variant
// takes over the object's first reference.
void set_object(VARIANT* out, IDispatch* object) {
    empty_variant(out);
    if (!object)
        return;
    out->vt = VT_DISPATCH;
    out->pdispVal = object;
}

// Reference counting, the interfaces and the members that none of our objects has.
class AccessibleBase : public IAccessible {
  public:
    AccessibleBase(const AccessibleBase&) = delete;
    AccessibleBase& operator=(const AccessibleBase&) = delete;

    // IUnknown, IDispatch and IAccessible all get the same pointer, since IAccessible derives from
    // IDispatch; each success adds a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        // Atomic increment and decrement keep the count right when references are taken and
        // dropped on different threads.
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        // The object deletes itself when the last reference goes; the virtual destructor lets a
        // derived object release what it holds.
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // No type information is offered, and the other IDispatch members return E_NOTIMPL, so
    // late-bound callers get nothing from them.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // These are defaults for members our objects lack: text members answer S_FALSE with no string,
    // and actions answer DISP_E_MEMBERNOTFOUND.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return no_text(help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (topic)
            *topic = 0;
        return no_text(file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override { return no_text(keys); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override { return no_text(action); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  protected:
    AccessibleBase() = default;
    virtual ~AccessibleBase() = default;

  private:
    // The count starts at one for the creator, which passes that reference on to hand_out or into
    // a variant.
    LONG references_ = 1;
};

// The system's standard object of a window, with our name, description and role over it.
class LabelledAccessible final : public AccessibleBase {
  public:
    // Takes over the reference to `standard`.
    LabelledAccessible(IAccessible* standard, AccessibleText text)
        : standard_(standard), text_(std::move(text)) {}

    // Only the object itself takes our name. Children, and the object when no name is set, get the
    // standard object's answer.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (is_self(child) && text_.name)
            return text_result(*text_.name, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (is_self(child) && text_.description)
            return text_result(*text_.description, description);
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role)
            return E_POINTER;
        if (is_self(child) && text_.role) {
            set_number(role, *text_.role);
            return S_OK;
        }
        return standard_->get_accRole(child, role);
    }

    // Everything from here on is forwarded unchanged, so parent, children, state, location and
    // navigation stay the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }

  private:
    // The destructor is private, so only Release can end the object; it gives back the reference
    // taken over at construction.
    ~LabelledAccessible() override { standard_->Release(); }

    IAccessible* standard_;
    AccessibleText text_;
};

// Hands `object` to the reader through the library, which keeps its own reference.
LRESULT hand_out(WPARAM wparam, IAccessible* object) {
    const Oleacc* library = oleacc();
    // 0 means no object, for example when nothrow new gave null or the libraries did not load.
    if (!object || !library)
        return 0;
    // The library takes its own reference for the reader, so the creator's reference is dropped
    // here whether or not the call succeeded.
    const LRESULT result = library->lresult_from_object(__uuidof(IAccessible), wparam, object);
    object->Release();
    return result;
}

}  // namespace

// Every failure path returns 0 after releasing whatever was created up to that point.
LRESULT answer_client_object(HWND window, WPARAM wparam, const AccessibleText& text) {
    const Oleacc* library = oleacc();
    if (!library)
        return 0;
    IAccessible* standard = nullptr;
    // Both the HRESULT and the pointer are checked, so a success code that delivers no object also
    // gives 0.
    if (FAILED(library->create_standard(window, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    // Uses nothrow new so that no exception leaves the window procedure. Ownership of the standard
    // object passes only when construction succeeds, so a failure releases it here.
    auto* labelled = new (std::nothrow) LabelledAccessible(standard, text);
    if (!labelled) {
        standard->Release();
        return 0;
    }
    return hand_out(wparam, labelled);
}

// Raises a name-change event on the client object and, with alert, a system alert event for the
// same object.
void announce_name_change(HWND window, bool alert) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
    if (alert)
        NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
}

// --- The grid ---

struct GridAccessibility::Link {
    GridAccessHost* host = nullptr;  // null once the grid's window has gone
};

namespace {

// What a reader is told of an object whose grid has gone.
constexpr HRESULT grid_gone = RPC_E_DISCONNECTED;

// Row names count from one, so row index 0 carries the number 1.
std::u16string row_name(std::size_t row) {
    const std::string number = std::to_string(row + 1);
    return u"rij " + std::u16string(number.begin(), number.end());
}

// A column beyond the list of titles gets a numbered name, also counting from one.
std::u16string column_title(const TAdvColumnGrid& grid, std::size_t column) {
    if (column < grid.column_titles().size())
        return grid.column_titles()[column];
    const std::string number = std::to_string(column + 1);
    return u"kolom " + std::u16string(number.begin(), number.end());
}

// The grid counts as focused only when its own window holds the keyboard focus.
bool grid_focused(const GridAccessHost& host) {
    return GetFocus() == host.accessible_window();
}

// Converts a screen RECT to left, top, width and height; for example, {10,20,110,50} gives 10, 20,
// 100, 30. A null output pointer fails the whole call.
HRESULT location_of(const RECT& rect, long* left, long* top, long* width, long* height) {
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

// The base of the grid objects. Each holds the shared Link, so host() turns null once the grid has
// gone, and the methods that read the grid check it first.
class GridPart : public AccessibleBase {
  protected:
    explicit GridPart(std::shared_ptr<GridAccessibility::Link> link) : link_(std::move(link)) {}
    GridAccessHost* host() const { return link_->host; }
    std::shared_ptr<GridAccessibility::Link> link_;
};

// Declared ahead because rows and the table create each other as parent and child objects.
class GridRowObject;
IDispatch* new_row(const std::shared_ptr<GridAccessibility::Link>& link, std::size_t row);
IDispatch* new_table(const std::shared_ptr<GridAccessibility::Link>& link);

// One row: its children are its cells, simple elements numbered column + 1.
class GridRowObject final : public GridPart {
  public:
    // row_ is a zero-based index, while readers number rows from one.
    GridRowObject(std::shared_ptr<GridAccessibility::Link> link, std::size_t row)
        : GridPart(std::move(link)), row_(row) {}

    // Returns a new table object each time. It is not the same object as before, only one that
    // shares the same Link.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = new_table(link_);
        return *parent ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        if (!host())
            return grid_gone;
        *count = static_cast<long>(host()->accessible_grid().columns().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return S_FALSE;  // cells are elements of the row, not objects
    }
    // The row's own name is its row name; a cell's name is its column title, a comma, then the row
    // name.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!host())
            return grid_gone;
        if (is_self(child))
            return text_result(row_name(row_), name);
        const auto column = column_of(child);
        if (!column)
            return E_INVALIDARG;
        return text_result(column_title(host()->accessible_grid(), *column) + u", " + row_name(row_), name);
    }
    // A password column gives the mask that the screen shows, never the password.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!host())
            return grid_gone;
        if (is_self(child))
            return DISP_E_MEMBERNOTFOUND;
        const auto column = column_of(child);
        if (!column)
            return E_INVALIDARG;
        const TAdvColumnGrid& grid = host()->accessible_grid();
        const std::u16string& stored = grid.cell(row_, *column);
        // The mask has one asterisk per stored code unit, so its length matches the password's.
        return text_result(grid.columns()[*column].password ? std::u16string(stored.size(), u'*') : stored,
                           value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* description) override {
        return no_text(description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role)
            return E_POINTER;
        // Needs no host check. column_of gives nothing once the grid has gone, so a cell then gets
        // E_INVALIDARG while the row itself still answers ROLE_SYSTEM_ROW.
        if (!is_self(child) && !column_of(child))
            return E_INVALIDARG;
        set_number(role, is_self(child) ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_CELL);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state)
            return E_POINTER;
        if (!host())
            return grid_gone;
        const TAdvColumnGrid& grid = host()->accessible_grid();
        const CellRef current = grid.current();
        // Every row and cell is focusable and selectable. The current row is selected, and the
        // current cell is selected and, only while the grid window has focus, also focused.
        long flags = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        if (is_self(child)) {
            if (current.row == row_)
                flags |= STATE_SYSTEM_SELECTED;
        } else {
            const auto column = column_of(child);
            if (!column)
                return E_INVALIDARG;
            const GridColumn& shown = grid.columns()[*column];
            if (current == CellRef{row_, *column})
                flags |= STATE_SYSTEM_SELECTED | (grid_focused(*host()) ? STATE_SYSTEM_FOCUSED : 0);
            if (shown.password)
                flags |= STATE_SYSTEM_PROTECTED;
            if (shown.read_only)
                flags |= STATE_SYSTEM_READONLY;
        }
        // A row whose cells give no area on screen is marked invisible and offscreen.
        if (const RECT row = row_rect(); IsRectEmpty(&row))
            flags |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        set_number(state, flags);
        return S_OK;
    }
    // Returns the current cell's child number only when the grid has focus and the current cell
    // lies in this row; otherwise it returns S_FALSE with an empty variant.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        empty_variant(focus);
        if (!host())
            return grid_gone;
        const CellRef current = host()->accessible_grid().current();
        if (grid_focused(*host()) && current.row == row_)
            set_number(focus, static_cast<long>(current.column) + 1);
        return focus->vt == VT_EMPTY ? S_FALSE : S_OK;
    }
    // Selection does not depend on focus: the current cell counts as selected in its row even
    // while another window has the focus.
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection)
            return E_POINTER;
        empty_variant(selection);
        if (!host())
            return grid_gone;
        const CellRef current = host()->accessible_grid().current();
        if (current.row == row_)
            set_number(selection, static_cast<long>(current.column) + 1);
        return selection->vt == VT_EMPTY ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (!host())
            return grid_gone;
        if (is_self(child))
            return location_of(row_rect(), left, top, width, height);
        const auto column = column_of(child);
        if (!column)
            return E_INVALIDARG;
        return location_of(host()->cell_on_screen({row_, *column}), left, top, width, height);
    }
    // From the row itself, first and last child give cells 1 and the column count; from a cell,
    // next or right and previous or left move one column. Any other direction, or a step past
    // either end, gives S_FALSE; for example, left from cell 1 asks for 0.
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        empty_variant(end);
        if (!host())
            return grid_gone;
        const long columns = static_cast<long>(host()->accessible_grid().columns().size());
        long target = 0;
        if (is_self(start)) {
            if (direction == NAVDIR_FIRSTCHILD)
                target = 1;
            else if (direction == NAVDIR_LASTCHILD)
                target = columns;
        } else if (const auto column = column_of(start)) {
            const long number = static_cast<long>(*column) + 1;
            if (direction == NAVDIR_NEXT || direction == NAVDIR_RIGHT)
                target = number + 1;
            else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_LEFT)
                target = number - 1;
        }
        if (target < 1 || target > columns)
            return S_FALSE;
        set_number(end, target);
        return S_OK;
    }
    // Only a point on one of this row's cells returns a cell; a point on another row or outside
    // the cells gives S_FALSE.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child)
            return E_POINTER;
        empty_variant(child);
        if (!host())
            return grid_gone;
        const std::optional<CellRef> cell = host()->cell_at_screen({x, y});
        if (!cell || cell->row != row_)
            return S_FALSE;
        set_number(child, static_cast<long>(cell->column) + 1);
        return S_OK;
    }

  private:
    // Turns a one-based child number into a zero-based column; for example, 3 becomes column 2.
    // Zero, negative numbers, numbers past the last column and a gone grid give nothing.
    std::optional<std::size_t> column_of(const VARIANT& child) const {
        const auto number = child_number(child);
        if (!number || !host() || *number < 1 ||
            static_cast<std::size_t>(*number) > host()->accessible_grid().columns().size())
            return std::nullopt;
        return static_cast<std::size_t>(*number - 1);
    }

    // The union of every cell's screen rect in this row. UnionRect skips empty cells, and with no
    // columns the result stays empty.
    RECT row_rect() const {
        RECT row{};
        for (std::size_t column = 0; column < host()->accessible_grid().columns().size(); ++column) {
            const RECT cell = host()->cell_on_screen({row_, column});
            UnionRect(&row, &row, &cell);
        }
        return row;
    }

    std::size_t row_;
};

// The table: the grid's window, its children the rows.
class GridTableObject final : public GridPart {
  public:
    explicit GridTableObject(std::shared_ptr<GridAccessibility::Link> link) : GridPart(std::move(link)) {}

    // The table's parent is the system's standard object for the grid's whole window, which links
    // our table back into the window tree.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        const Oleacc* library = oleacc();
        if (!host() || !library)
            return grid_gone;
        return library->create_standard(host()->accessible_window(), OBJID_WINDOW, IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
    }
    // Children are counted by visible_rows(), and row_of accepts exactly the numbers 1 to that
    // count.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        if (!host())
            return grid_gone;
        *count = static_cast<long>(host()->accessible_grid().visible_rows());
        return S_OK;
    }
    // Builds a new row object for a valid child number; a null from allocation is reported as
    // E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        const auto row = row_of(child);
        if (!row)
            return E_INVALIDARG;
        *object = new_row(link_, *row);
        return *object ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!host())
            return grid_gone;
        // The table takes the grid's accessible_name, and a child row gets only its row name.
        if (is_self(child))
            return text_result(host()->accessible_grid().accessible_name, name);
        const auto row = row_of(child);
        return row ? text_result(row_name(*row), name) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        if (value)
            *value = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    // The grid's instructions, which the mouse shows as its hint.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!host())
            return grid_gone;
        // An empty hint gives S_FALSE with no description rather than an empty string.
        if (!is_self(child) || host()->accessible_grid().hint().empty())
            return no_text(description);
        return text_result(host()->accessible_grid().hint(), description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role)
            return E_POINTER;
        // No child check is made here: any child id other than self is answered as a row.
        set_number(role, is_self(child) ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_ROW);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state)
            return E_POINTER;
        if (!host())
            return grid_gone;
        long flags = STATE_SYSTEM_FOCUSABLE;
        // Only the table itself reports focus and unavailability; its child rows are reported as
        // selectable.
        if (is_self(child)) {
            if (grid_focused(*host()))
                flags |= STATE_SYSTEM_FOCUSED;
            if (!host()->accessible_grid().usable())
                flags |= STATE_SYSTEM_UNAVAILABLE;
        } else {
            flags |= STATE_SYSTEM_SELECTABLE;
        }
        set_number(state, flags);
        return S_OK;
    }
    // With the grid focused, focus is given as the current row's object, not as a number, because
    // rows are objects here while cells are only elements.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        empty_variant(focus);
        if (!host())
            return grid_gone;
        if (!grid_focused(*host()))
            return S_FALSE;
        set_object(focus, new_row(link_, host()->accessible_grid().current().row));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection)
            return E_POINTER;
        if (!host())
            return grid_gone;
        // The current row is given as the selection whether or not the grid has focus.
        set_object(selection, new_row(link_, host()->accessible_grid().current().row));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        // Only the table itself has a location here: its client area, whose two corners
        // MapWindowPoints converts as two POINTs into screen coordinates.
        if (!host())
            return grid_gone;
        if (!is_self(child))
            return E_INVALIDARG;
        RECT client;
        if (!GetClientRect(host()->accessible_window(), &client))
            return HRESULT_FROM_WIN32(GetLastError());
        MapWindowPoints(host()->accessible_window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        return location_of(client, left, top, width, height);
    }
    // The table offers only its first and last row, and only from itself; with no rows, there is
    // nothing to reach.
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        empty_variant(end);
        if (!host())
            return grid_gone;
        if (!is_self(start) || (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD))
            return S_FALSE;
        const std::size_t rows = host()->accessible_grid().visible_rows();
        if (rows == 0)
            return S_FALSE;
        set_object(end, new_row(link_, direction == NAVDIR_FIRSTCHILD ? 0 : rows - 1));
        return S_OK;
    }
    // A point on a cell gives that cell's row object, a point elsewhere in the grid window gives
    // the table itself, and a point outside the window gives S_FALSE.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child)
            return E_POINTER;
        empty_variant(child);
        if (!host())
            return grid_gone;
        const POINT point{x, y};
        if (const std::optional<CellRef> cell = host()->cell_at_screen(point)) {
            set_object(child, new_row(link_, cell->row));
            return S_OK;
        }
        RECT window;
        if (GetWindowRect(host()->accessible_window(), &window) && PtInRect(&window, point)) {
            set_number(child, CHILDID_SELF);
            return S_OK;
        }
        return S_FALSE;
    }

  private:
    // Uses the same mapping as column_of, bounded by visible_rows(), so child 1 is row 0.
    std::optional<std::size_t> row_of(const VARIANT& child) const {
        const auto number = child_number(child);
        if (!number || !host() || *number < 1 ||
            static_cast<std::size_t>(*number) > host()->accessible_grid().visible_rows())
            return std::nullopt;
        return static_cast<std::size_t>(*number - 1);
    }
};

// Uses nothrow new, so callers get null instead of an exception and report E_OUTOFMEMORY or leave
// the variant empty.
IDispatch* new_row(const std::shared_ptr<GridAccessibility::Link>& link, std::size_t row) {
    return new (std::nothrow) GridRowObject(link, row);
}

IDispatch* new_table(const std::shared_ptr<GridAccessibility::Link>& link) {
    return new (std::nothrow) GridTableObject(link);
}

}  // namespace

// The Link is shared with every object handed out, so it outlives this GridAccessibility while
// readers still hold objects.
GridAccessibility::GridAccessibility(GridAccessHost& host) : link_(std::make_shared<Link>(Link{&host})) {}

GridAccessibility::~GridAccessibility() {
    // Clearing the pointer, rather than freeing the Link, is what makes the objects that remain
    // answer grid_gone.
    link_->host = nullptr;
}

// OBJID_CLIENT gets the table, and a positive id within the visible rows gets that row; for
// example, id 3 gives row index 2. Any other id returns nullopt and leaves the request to the
// caller.
std::optional<LRESULT> GridAccessibility::answer(WPARAM wparam, LPARAM object) {
    // The id is read as a signed 32-bit value because OBJID_CLIENT is negative.
    const auto id = static_cast<LONG>(object);
    if (id == OBJID_CLIENT)
        return hand_out(wparam, new (std::nothrow) GridTableObject(link_));
    const std::size_t rows = link_->host->accessible_grid().visible_rows();
    if (id >= 1 && static_cast<std::size_t>(id) <= rows)
        return hand_out(wparam, new (std::nothrow) GridRowObject(link_, static_cast<std::size_t>(id - 1)));
    return std::nullopt;
}

// When the grid has focus, raises focus and selection events with the one-based row as object id
// and the one-based column as child id, the same numbering that answer() and the row objects
// accept.
void GridAccessibility::current_moved() {
    GridAccessHost& host = *link_->host;
    if (!grid_focused(host))
        return;
    const CellRef current = host.accessible_grid().current();
    const auto row = static_cast<LONG>(current.row) + 1, column = static_cast<LONG>(current.column) + 1;
    NotifyWinEvent(EVENT_OBJECT_FOCUS, host.accessible_window(), row, column);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, host.accessible_window(), row, column);
}

// Raises a value-change event for the committed cell with the same one-based row and column ids;
// unlike current_moved, this does not depend on focus.
void GridAccessibility::cell_committed(CellRef cell) {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, link_->host->accessible_window(),
                   static_cast<LONG>(cell.row) + 1, static_cast<LONG>(cell.column) + 1);
}

}  // namespace movra::ui::win32
