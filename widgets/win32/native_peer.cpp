/*
 * Creates and drives the native windows behind widgets. create_child_peers makes peers in tab
 * order, and each child window gets its parent's DPI and a fresh identifier. Messages enter at
 * handle, which first routes a child's commands, notifications and colour requests to that child's
 * peer, then calls on_message. Exceptions never leave a window procedure: they go to the
 * application, and the message gets default handling. Property changes reach the window through
 * sync, and moves inside a LayoutBatch skip their redraw and leave the repaint of their form to
 * the batch. Windowless DrawnPeer widgets are painted and clicked through the peer of the window
 * hosting them.
 */
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/wide.h"
#include "widgets/application.h"
#include "widgets/palette.h"
#include "widgets/win32/accessibility.h"
#include "widgets/win32/native.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

// Child window identifiers: unique ones keep the dialog manager's lookups by identifier unambiguous.
UINT_PTR next_child_id() {
    // The first identifier is 1001, and each call adds one; none is reused.
    static UINT_PTR id = 1000;
    return ++id;
}

}  // namespace

HWND native_window(const Widget& widget) {
    const NativePeer* peer = NativePeer::of(widget);
    // Null for a widget without a peer, and for a peer whose window does not exist yet or any
    // more.
    return peer ? peer->hwnd() : nullptr;
}

std::optional<DrawnArea> drawn_area(const Widget& widget) {
    // Only windowless peers answer: a widget with no peer, or with a windowed one, gives nothing.
    const auto* peer = dynamic_cast<const DrawnPeer*>(widget.peer());
    if (!peer)
        return std::nullopt;
    return DrawnArea{peer->host(), peer->area(), peer->drawn_font()};
}

void report_current_exception() noexcept {
    try {
        // Reads the exception currently being handled, so this is called from inside a catch
        // block, as handle does.
        Application::instance().handle_exception(std::current_exception());
    } catch (...) {
        // Without an application there is nobody to tell; the window procedure must still return.
    }
}

void init_common_controls() {
    // done is set only after success, so a failed initialisation is tried again on the next call.
    static bool done = false;
    if (done)
        return;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES;
    check(InitCommonControlsEx(&controls), "InitCommonControlsEx");
    done = true;
}

void register_own_class(const wchar_t* name, UINT style, const wchar_t* cursor) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered is reused unchanged, so a later call with another style or cursor
    // has no effect.
    if (GetClassInfoExW(instance(), name, &existing))
        return;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = style;
    window_class.lpfnWndProc = &NativePeer::own_window_proc;
    window_class.hInstance = instance();
    window_class.hCursor = check(LoadCursorW(nullptr, cursor), "LoadCursorW");
    window_class.lpszClassName = name;
    check(RegisterClassExW(&window_class), "RegisterClassExW");
}

std::vector<Widget*> in_tab_order(const Widget& widget) {
    std::vector<Widget*> children = widget.children();
    std::stable_sort(children.begin(), children.end(), [](const Widget* a, const Widget* b) {
        // Widgets with a negative tab order go after all numbered ones, and stable_sort keeps
        // equal keys in their children order; orders 2, -1, 0 come out as 0, 2, -1.
        const auto key = [](const Widget* w) { return w->tab_order() < 0 ? INT_MAX : w->tab_order(); };
        return key(a) < key(b);
    });
    return children;
}

void create_child_peers(Widget& widget) {
    for (Widget* child : in_tab_order(widget)) {
        // A child that already has a peer keeps it, but its subtree is still visited so new
        // descendants get peers.
        if (!child->peer())
            child->attach_peer(make_peer(*child));
        create_child_peers(*child);
    }
    // Runs after every descendant has its peer, so the peer sees its complete subtree.
    if (NativePeer* peer = NativePeer::of(widget))
        peer->children_created();
}

void destroy_peers(Widget& widget) {
    // Children go first, so each child's peer and window are released before its parent's.
    for (Widget* child : widget.children())
        destroy_peers(*child);
    widget.detach_peer();
}

// --- NativePeer ---

NativePeer::NativePeer(Widget& widget) : widget_(widget) {}

NativePeer::~NativePeer() {
    // The tool is taken off the tooltip window before that window itself is released.
    remove_tool();
    tooltips_.reset();
    if (hwnd()) {
        // What the destruction sends (focus loss, notifications) must not reach a widget that is itself
        // being destroyed.
        unhook();
        window_.reset();
    }
}

void NativePeer::create(const CreateArgs& args) {
    if (const NativePeer* parent_of_widget = parent_peer())
        dpi_ = parent_of_widget->dpi();
    CreateArgs child = args;
    child.style |=
        WS_CHILD | WS_CLIPSIBLINGS | (shown() ? WS_VISIBLE : 0) | (widget_.enabled() ? 0 : WS_DISABLED);
    if (!child.parent)
        child.parent = native_parent();
    create_window(child, native_rect(), reinterpret_cast<HMENU>(next_child_id()));
}

void NativePeer::initialize() {
    // While initializing_ is set, apply_font sends WM_SETFONT without asking for a redraw.
    initializing_ = true;
    apply_font();
    initializing_ = false;
    apply_hint();
}

LRESULT NativePeer::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        LRESULT result = 0;
        // A message a child sent to its parent is handled by the child's peer; only unrouted
        // messages go on.
        if (route_from_child(message, wparam, lparam, result))
            return result;
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
            relay_to_tooltips(message, wparam, lparam);
        if (message == WM_SETFOCUS) {
            NativePeer* form = of(GetAncestor(hwnd(), GA_ROOT));
            // focus_entered_ is true without a form peer, when this peer is the form, or when the
            // form accepts the move.
            focus_entered_ = !form || form == this || form->focus_moved_to(hwnd());
        }
        if (message == WM_GETOBJECT)
            if (const std::optional<LRESULT> answer = accessible_object(wparam, lparam))
                return *answer;
        return on_message(message, wparam, lparam);
    } catch (...) {
        report_current_exception();
        // Once the window is gone there is no procedure to fall back on, so zero is returned.
        return hwnd() ? default_message(message, wparam, lparam) : 0;
    }
}

bool NativePeer::route_from_child(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            // A zero lparam means the command did not come from a control, and it goes on to
            // on_message.
            if (NativePeer* child = lparam ? of(reinterpret_cast<HWND>(lparam)) : nullptr) {
                child->on_command(HIWORD(wparam));
                result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            NativePeer* child = of(header->hwndFrom);
            // Notifications this window sends itself are not routed; the child's return value
            // decides whether routing took the message.
            return child && child != this && child->on_notify(*header, result);
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            if (NativePeer* child = of(reinterpret_cast<HWND>(lparam))) {
                // A null brush leaves the control's colours as they are, and the message continues
                // to on_message.
                if (HBRUSH brush = child->on_ctlcolor(reinterpret_cast<HDC>(wparam))) {
                    result = reinterpret_cast<LRESULT>(brush);
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

LRESULT NativePeer::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    // The system's own window procedure keeps no font; ours answer for the one the peer uses.
    if (own_class_ && message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(font_);
    // font_ already holds the font, set by apply_font before it sends WM_SETFONT, so there is
    // nothing to store.
    if (own_class_ && message == WM_SETFONT)
        return 0;
    return default_message(message, wparam, lparam);
}

std::optional<LRESULT> NativePeer::accessible_object(WPARAM wparam, LPARAM object) {
    // Only the client object gets the widget's name and hint; other object ids get default
    // handling.
    if (static_cast<LONG>(object) != OBJID_CLIENT)
        return std::nullopt;
    AccessibleText text;
    if (!widget_.accessible_name.empty())
        text.name = widget_.accessible_name;
    if (!widget_.hint().empty())
        text.description = widget_.hint();
    if (!text.name && !text.description)
        return std::nullopt;
    // A zero answer means no object was produced, and the message falls back to default handling.
    if (const LRESULT answer = answer_client_object(hwnd(), wparam, text))
        return answer;
    return std::nullopt;
}

LRESULT NativePeer::default_message(UINT message, WPARAM wparam, LPARAM lparam) {
    // Own classes use the default procedure; other windows pass messages to the control's original
    // procedure kept in control_proc_.
    return own_class_ ? DefWindowProcW(hwnd(), message, wparam, lparam)
                      : CallWindowProcW(control_proc_, hwnd(), message, wparam, lparam);
}

void NativePeer::sync(Property what) {
    // Changes made before the window exists are not pushed here; create reads visibility, enabled
    // state and bounds from the widget itself.
    if (!hwnd())
        return;
    switch (what) {
        case Property::text:
            if (mirrors_text())
                set_window_text(widget_.text());
            break;
        case Property::enabled:
            // The result is the previous state, not an error.
            EnableWindow(hwnd(), widget_.enabled());
            break;
        case Property::visible:
            // SW_SHOWNA shows the window without activating it.
            ShowWindow(hwnd(), shown() ? SW_SHOWNA : SW_HIDE);
            break;
        case Property::bounds:
            place();
            break;
        case Property::color:
            // Dropping the brush makes background_brush build one in the new colour at the next
            // paint.
            brush_.reset();
            invalidate();
            break;
        case Property::caption_color:
            invalidate();
            break;
        case Property::font:
            apply_font();
            break;
        case Property::hint:
            apply_hint();
            break;
        default:
            break;
    }
}

Rect NativePeer::native_rect() const {
    // Bounds are scaled to device pixels, then shifted by the parent's child_offset, so a child
    // sits in its parent's client coordinates.
    Rect rect = dpi_.scale(widget_.bounds());
    if (const NativePeer* parent = parent_peer()) {
        const POINT offset = parent->child_offset();
        rect.left += offset.x;
        rect.top += offset.y;
    }
    return rect;
}

void NativePeer::place() {
    const Rect rect = native_rect();
    const bool batched = LayoutBatch::active();
    // Batched, not even what is already waiting to be erased is erased at once: Wine would do that after
    // each move.
    check(SetWindowPos(hwnd(), nullptr, rect.left, rect.top, rect.width, rect.height,
                       SWP_NOZORDER | SWP_NOACTIVATE | (batched ? SWP_NOREDRAW | SWP_DEFERERASE : 0)),
          "SetWindowPos");
    // Records the moved window's root form so that the batch repaints that form once at the end.
    if (batched)
        LayoutBatch::moved(hwnd());
}

NativePeer* NativePeer::parent_peer() const {
    return widget_.parent() ? of(*widget_.parent()) : nullptr;
}

HWND NativePeer::native_parent() const {
    const NativePeer* parent = parent_peer();
    if (!parent || !parent->hwnd())
        throw WindowError("'" + widget_.name() + "' heeft geen venster als ouder", 0);
    return parent->hwnd();
}

HBRUSH NativePeer::background_brush() {
    if (!brush_)
        brush_ = create_brush(shown_background(widget_.color()));
    return brush_.get();
}

HBRUSH NativePeer::paint_in_widget_colors(HDC dc) {
    set_text_color(dc, colorref(shown_text(widget_.font_color(), widget_.color())));
    set_background_color(dc, colorref(shown_background(widget_.color())));
    // The returned brush serves as the control's background when a WM_CTLCOLOR message asks for
    // one.
    return background_brush();
}

void NativePeer::colors_changed() {
    // Recurses through every descendant peer, so each one builds its brush again on next use.
    brush_.reset();
    for (Widget* child : widget_.children())
        if (NativePeer* peer = of(*child))
            peer->colors_changed();
}

void NativePeer::fill_background(HDC dc) {
    RECT client;
    check(GetClientRect(hwnd(), &client), "GetClientRect");
    // Fills the whole client rectangle, not only the part waiting to be painted.
    check(FillRect(dc, &client, background_brush()), "FillRect");
}

void NativePeer::invalidate() {
    check(InvalidateRect(hwnd(), nullptr, TRUE), "InvalidateRect");
}

void NativePeer::rescale(Dpi dpi) {
    dpi_ = dpi;
    apply_font();
    if (tooltips_)
        tooltips_->rescale(dpi);
    dpi_changed();
    // After the fonts: a label measures its caption in its new font to find its size.
    for (Widget* child : widget_.children()) {
        // A window the system has already destroyed with its parent has nothing left to scale.
        if (NativePeer* peer = of(*child); peer && (peer->hwnd() || peer->windowless())) {
            peer->rescale(dpi);
            // Placed after its own rescale, so its bounds are scaled with the new DPI.
            peer->place();
        }
    }
}

void NativePeer::apply_font() {
    // font_ is set even without a window, so it is ready once the window exists and for
    // WM_GETFONT.
    font_ = shared_font(widget_.font(), dpi_);
    if (hwnd())
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), initializing_ ? FALSE : TRUE);
}

void NativePeer::set_window_text(const std::u16string& text) {
    const Quiet quiet(*this);
    check(SetWindowTextW(hwnd(), movra::win32::wide(text).c_str()), "SetWindowTextW");
}

void NativePeer::paint_drawn_children(HDC dc, const RECT& area) {
    for (Widget* child : widget_.children()) {
        auto* drawn = dynamic_cast<DrawnPeer*>(child->peer());
        RECT common;
        const RECT at = drawn ? drawn->area() : RECT{};
        // Only drawn children overlapping the area are painted; a hidden child's empty rectangle
        // never intersects, so it is skipped.
        if (drawn && IntersectRect(&common, &at, &area))
            drawn->paint(dc);
    }
}

bool NativePeer::click_drawn_child(POINT point) {
    // The last one drawn lies on top.
    const auto& children = widget_.children();
    // Walks from last to first, so the topmost child under the point takes the click and the
    // search stops.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* drawn = dynamic_cast<DrawnPeer*>((*child)->peer());
        const RECT at = drawn ? drawn->area() : RECT{};
        if (drawn && PtInRect(&at, point)) {
            drawn->click();
            return true;
        }
    }
    return false;
}

// --- DrawnPeer ---

DrawnPeer::DrawnPeer(Widget& widget) : NativePeer(widget), host_(native_parent()) {
    // Never null here: native_parent in the initialiser list has already thrown when there is no
    // parent window.
    const NativePeer* parent = parent_peer();
    if (!parent->hosts_drawn_children())
        throw WindowError("'" + widget.name() + "' moet op een paneel of venster staan", 0);
    // Takes the parent's DPI at construction, as create does for a windowed peer.
    set_dpi(parent->dpi());
}

}  // namespace movra::ui::win32
