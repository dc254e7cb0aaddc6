#include <algorithm>
#include <climits>

#include "platform/win32/wide.h"
#include "widgets/application.h"
#include "widgets/win32/native.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

// The peer of each of our windows hangs on the window as a property, so that a parent can find the peer
// of the control that notifies it.
constexpr wchar_t peer_property[] = L"MovraPeer";
constexpr UINT_PTR subclass_id = 1;

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

// Child window identifiers: unique ones keep the dialog manager's lookups by identifier unambiguous.
UINT_PTR next_child_id() {
    static UINT_PTR id = 1000;
    return ++id;
}

}  // namespace

HWND native_window(const Widget& widget) {
    const NativePeer* peer = NativePeer::of(widget);
    return peer ? peer->hwnd() : nullptr;
}

void report_current_exception() noexcept {
    try {
        Application::instance().handle_exception(std::current_exception());
    } catch (...) {
        // Without an application there is nobody to tell; the window procedure must still return.
    }
}

void init_common_controls() {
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
        const auto key = [](const Widget* w) { return w->tab_order() < 0 ? INT_MAX : w->tab_order(); };
        return key(a) < key(b);
    });
    return children;
}

void create_child_peers(Widget& widget) {
    for (Widget* child : in_tab_order(widget)) {
        if (!child->peer())
            child->attach_peer(make_peer(*child));
        create_child_peers(*child);
    }
    if (NativePeer* peer = NativePeer::of(widget))
        peer->children_created();
}

void destroy_peers(Widget& widget) {
    for (Widget* child : widget.children())
        destroy_peers(*child);
    widget.detach_peer();
}

// --- Tooltip ---

Tooltip::Tooltip(HWND control, const std::u16string& text, Dpi dpi) : control_(control) {
    window_.reset(check(
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        GetAncestor(control, GA_ROOT), nullptr, instance(), nullptr),
        "CreateWindowExW(tooltip)"));
    rescale(dpi);
    TTTOOLINFOW tool{};
    std::wstring buffer = movra::win32::wide(text);
    fill_tool(tool, buffer);
    if (!SendMessageW(window(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        throw_last_error("TTM_ADDTOOLW");
}

void Tooltip::set_text(const std::u16string& text) {
    TTTOOLINFOW tool{};
    std::wstring buffer = movra::win32::wide(text);
    fill_tool(tool, buffer);
    SendMessageW(window(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltip::rescale(Dpi dpi) {
    // Long hints wrap instead of running across the screen. The result is the previous width.
    SendMessageW(window(), TTM_SETMAXTIPWIDTH, 0, dpi.scale(400));
    // The tip's own font is the system's status font at the system DPI; a window on a monitor with
    // another DPI needs it at that one.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    check(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0),
          "SystemParametersInfoW(SPI_GETNONCLIENTMETRICS)");
    metrics.lfStatusFont.lfHeight = dpi.convert(metrics.lfStatusFont.lfHeight, system_dpi());
    FontHandle font(check(CreateFontIndirectW(&metrics.lfStatusFont), "CreateFontIndirectW"));
    SendMessageW(window(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The tip used the old font until now; only after the switch may it go.
    font_ = std::move(font);
}

void Tooltip::fill_tool(TTTOOLINFOW& tool, std::wstring& text_buffer) const {
    // The size without lpReserved is what every comctl32 version accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control_);
    tool.uId = reinterpret_cast<UINT_PTR>(control_);
    tool.lpszText = text_buffer.data();
}

// --- NativePeer ---

NativePeer::NativePeer(Widget& widget) : widget_(widget) {}

NativePeer::~NativePeer() {
    tooltip_.reset();
    if (HWND window = hwnd()) {
        // What the destruction sends (focus loss, notifications) must not reach a widget that is itself
        // being destroyed.
        RemovePropW(window, peer_property);
        if (!own_class_)
            RemoveWindowSubclass(window, &NativePeer::subclass_proc, subclass_id);
        window_.reset();
    }
}

NativePeer* NativePeer::of(HWND window) {
    return window ? static_cast<NativePeer*>(GetPropW(window, peer_property)) : nullptr;
}

void NativePeer::create_window(const wchar_t* class_name, DWORD style, DWORD ex_style, HWND parent,
                               const Rect& rect, bool own_class, HMENU menu) {
    own_class_ = own_class;
    HWND window = CreateWindowExW(ex_style, class_name, L"", style, rect.left, rect.top, rect.width,
                                  rect.height, parent, menu, instance(), own_class ? this : nullptr);
    check(window, "CreateWindowExW");
    if (own_class)
        return;  // WM_NCCREATE has hooked it up already
    window_.reset(window);
    check(SetPropW(window, peer_property, this), "SetPropW");
    check(
        SetWindowSubclass(window, &NativePeer::subclass_proc, subclass_id, reinterpret_cast<DWORD_PTR>(this)),
        "SetWindowSubclass");
}

void NativePeer::create(const wchar_t* class_name, DWORD style, DWORD ex_style, bool own_class, HWND parent) {
    if (const NativePeer* parent_of_widget = parent_peer())
        dpi_ = parent_of_widget->dpi();
    style |= WS_CHILD | WS_CLIPSIBLINGS | (shown() ? WS_VISIBLE : 0) | (widget_.enabled() ? 0 : WS_DISABLED);
    create_window(class_name, style, ex_style, parent ? parent : native_parent(), native_rect(), own_class,
                  reinterpret_cast<HMENU>(next_child_id()));
}

void NativePeer::initialize() {
    apply_font();
    if (mirrors_text())
        set_window_text(widget_.text());
    apply_hint();
}

LRESULT CALLBACK NativePeer::own_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    NativePeer* peer = nullptr;
    if (message == WM_NCCREATE) {
        peer = static_cast<NativePeer*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (peer) {
            peer->window_.reset(window);
            if (!SetPropW(window, peer_property, peer)) {
                peer->window_.release();
                return FALSE;
            }
        }
    } else {
        peer = of(window);
    }
    if (!peer)
        return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        peer->forget_window();
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return peer->handle(message, wparam, lparam);
}

LRESULT CALLBACK NativePeer::subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                           DWORD_PTR data) {
    auto* peer = reinterpret_cast<NativePeer*>(data);
    if (message == WM_NCDESTROY) {
        peer->forget_window();
        return DefSubclassProc(window, message, wparam, lparam);
    }
    return peer->handle(message, wparam, lparam);
}

void NativePeer::forget_window() {
    HWND window = hwnd();
    RemovePropW(window, peer_property);
    if (!own_class_)
        RemoveWindowSubclass(window, &NativePeer::subclass_proc, subclass_id);
    window_.release();
    tooltip_.reset();
}

LRESULT NativePeer::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        LRESULT result = 0;
        if (route_from_child(message, wparam, lparam, result))
            return result;
        if (message == WM_SETFOCUS) {
            NativePeer* form = of(GetAncestor(hwnd(), GA_ROOT));
            focus_entered_ = !form || form == this || form->focus_moved_to(hwnd());
        }
        return on_message(message, wparam, lparam);
    } catch (...) {
        report_current_exception();
        return hwnd() ? default_message(message, wparam, lparam) : 0;
    }
}

bool NativePeer::route_from_child(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            if (NativePeer* child = lparam ? of(reinterpret_cast<HWND>(lparam)) : nullptr) {
                child->on_command(HIWORD(wparam));
                result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            NativePeer* child = of(header->hwndFrom);
            return child && child != this && child->on_notify(*header, result);
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            if (NativePeer* child = of(reinterpret_cast<HWND>(lparam))) {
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
    // The system's own window procedure keeps no font; ours answer for the one the peer owns.
    if (own_class_ && message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(font_.get());
    if (own_class_ && message == WM_SETFONT)
        return 0;
    return default_message(message, wparam, lparam);
}

LRESULT NativePeer::default_message(UINT message, WPARAM wparam, LPARAM lparam) {
    return own_class_ ? DefWindowProcW(hwnd(), message, wparam, lparam)
                      : DefSubclassProc(hwnd(), message, wparam, lparam);
}

void NativePeer::sync(Property what) {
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
            ShowWindow(hwnd(), shown() ? SW_SHOWNA : SW_HIDE);
            break;
        case Property::bounds:
            place();
            break;
        case Property::color:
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
    check(SetWindowPos(hwnd(), nullptr, rect.left, rect.top, rect.width, rect.height,
                       SWP_NOZORDER | SWP_NOACTIVATE),
          "SetWindowPos");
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
        brush_ = create_brush(widget_.color());
    return brush_.get();
}

void NativePeer::fill_background(HDC dc) {
    RECT client;
    check(GetClientRect(hwnd(), &client), "GetClientRect");
    check(FillRect(dc, &client, background_brush()), "FillRect");
}

void NativePeer::invalidate() {
    check(InvalidateRect(hwnd(), nullptr, TRUE), "InvalidateRect");
}

void NativePeer::rescale(Dpi dpi) {
    dpi_ = dpi;
    apply_font();
    if (tooltip_)
        tooltip_->rescale(dpi);
    dpi_changed();
    // After the fonts: a label measures its caption in its new font to find its size.
    for (Widget* child : widget_.children()) {
        // A window the system has already destroyed with its parent has nothing left to scale.
        if (NativePeer* peer = of(*child); peer && peer->hwnd()) {
            peer->rescale(dpi);
            peer->place();
        }
    }
}

void NativePeer::apply_font() {
    FontHandle font = create_font(widget_.font(), dpi_);
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The window used the old font until now; only after the switch may it go.
    font_ = std::move(font);
}

void NativePeer::set_window_text(const std::u16string& text) {
    const Quiet quiet(*this);
    check(SetWindowTextW(hwnd(), movra::win32::wide(text).c_str()), "SetWindowTextW");
}

void NativePeer::apply_hint() {
    if (widget_.hint().empty())
        tooltip_.reset();
    else if (tooltip_)
        tooltip_->set_text(widget_.hint());
    else
        tooltip_ = std::make_unique<Tooltip>(hwnd(), widget_.hint(), dpi_);
}

}  // namespace movra::ui::win32
