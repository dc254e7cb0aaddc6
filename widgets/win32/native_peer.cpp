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
    static UINT_PTR id = 1000;
    return ++id;
}

// Each of our windows and its peer, kept in the process: Wine answers GetPropW and the common controls'
// subclass lookups with a round trip to its server, on every message. `peer` is null once the peer has
// let go of a window that still carries our procedure; `control_proc` is the system control's own.
struct Hook {
    NativePeer* peer;
    WNDPROC control_proc;
};

class Hooks {
  public:
    Hook* find(HWND window) {
        for (auto& [hooked, hook] : all_)
            if (hooked == window)
                return &hook;
        return nullptr;
    }
    void set(HWND window, Hook hook) {
        if (Hook* existing = find(window))
            *existing = hook;
        else
            all_.emplace_back(window, hook);
    }
    void erase(HWND window) {
        std::erase_if(all_, [window](const auto& entry) { return entry.first == window; });
    }

  private:
    // A program's few dozen windows: searching them one by one is as quick as hashing, and smaller.
    std::vector<std::pair<HWND, Hook>> all_;
};

Hooks& hooks() {
    static Hooks all;
    return all;
}

int layout_batches = 0;
std::vector<HWND> forms_to_repaint;  // not owned

}  // namespace

HWND native_window(const Widget& widget) {
    const NativePeer* peer = NativePeer::of(widget);
    return peer ? peer->hwnd() : nullptr;
}

std::optional<DrawnArea> drawn_area(const Widget& widget) {
    const auto* peer = dynamic_cast<const DrawnPeer*>(widget.peer());
    if (!peer)
        return std::nullopt;
    return DrawnArea{peer->host(), peer->area(), peer->drawn_font()};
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

// --- LayoutBatch ---

LayoutBatch::LayoutBatch() {
    ++layout_batches;
}

LayoutBatch::~LayoutBatch() {
    close();
}

std::vector<HWND> LayoutBatch::close() {
    std::vector<HWND> forms;
    if (!std::exchange(open_, false) || --layout_batches > 0)
        return forms;
    forms.swap(forms_to_repaint);
    return forms;
}

// A failed repaint is as much an error as a failed move, and reported the same way: by throwing.
void LayoutBatch::flush() {
    for (HWND form : close())
        if (IsWindow(form))
            check(RedrawWindow(form, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN),
                  "RedrawWindow");
}

bool LayoutBatch::active() {
    return layout_batches > 0;
}

void LayoutBatch::moved(HWND window) {
    HWND form = GetAncestor(window, GA_ROOT);
    if (form && std::find(forms_to_repaint.begin(), forms_to_repaint.end(), form) == forms_to_repaint.end())
        forms_to_repaint.push_back(form);
}

// --- FormTooltips ---

FormTooltips::FormTooltips(HWND form, Dpi dpi) {
    window_.reset(check(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, instance(), nullptr),
                        "CreateWindowExW(tooltip)"));
    rescale(dpi);
}

TTTOOLINFOW FormTooltips::tool(HWND window, UINT_PTR id, const RECT* area, std::wstring* text) const {
    TTTOOLINFOW tool{};
    // The size without lpReserved is what every comctl32 version accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // A control's tool is its window, a windowless widget's a rectangle of its parent's. The peers relay
    // the mouse to the tooltip: letting it subclass the windows (TTF_SUBCLASS) would route each of their
    // messages through the common controls' property lookups.
    tool.uFlags = area ? 0 : TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = id;
    if (area)
        tool.rect = *area;
    if (text)
        tool.lpszText = text->data();
    return tool;
}

void FormTooltips::add(HWND window, UINT_PTR id, const RECT* area, const std::u16string& text) {
    std::wstring buffer = movra::win32::wide(text);
    TTTOOLINFOW info = tool(window, id, area, &buffer);
    if (!SendMessageW(window_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
        throw_last_error("TTM_ADDTOOLW");
}

void FormTooltips::set_text(HWND window, UINT_PTR id, const std::u16string& text) {
    std::wstring buffer = movra::win32::wide(text);
    TTTOOLINFOW info = tool(window, id, nullptr, &buffer);
    // No result to check: the message returns nothing.
    SendMessageW(window_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::move(HWND window, UINT_PTR id, const RECT& area) {
    TTTOOLINFOW info = tool(window, id, &area, nullptr);
    SendMessageW(window_.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::remove(HWND window, UINT_PTR id) {
    TTTOOLINFOW info = tool(window, id, nullptr, nullptr);
    SendMessageW(window_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::rescale(Dpi dpi) {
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

// --- NativePeer ---

NativePeer::NativePeer(Widget& widget) : widget_(widget) {}

NativePeer::~NativePeer() {
    remove_tool();
    tooltips_.reset();
    if (hwnd()) {
        // What the destruction sends (focus loss, notifications) must not reach a widget that is itself
        // being destroyed.
        unhook();
        window_.reset();
    }
}

NativePeer* NativePeer::of(HWND window) {
    if (!window)
        return nullptr;
    const Hook* hook = hooks().find(window);
    return hook ? hook->peer : nullptr;
}

void NativePeer::create_window(const CreateArgs& args, const Rect& rect, HMENU menu) {
    own_class_ = args.own_class;
    // The text goes in with the window: a WM_SETTEXT afterwards would be one more round of messages.
    const std::wstring text = mirrors_text() ? movra::win32::wide(widget_.text()) : std::wstring();
    HWND window = CreateWindowExW(args.ex_style, args.class_name, text.c_str(), args.style, rect.left,
                                  rect.top, rect.width, rect.height, args.parent, menu, instance(),
                                  args.own_class ? this : nullptr);
    check(window, "CreateWindowExW");
    if (args.own_class)
        return;  // WM_NCCREATE has hooked it up already
    window_.reset(window);
    // Subclassed through its window procedure rather than with SetWindowSubclass, whose bookkeeping is a
    // window property that Wine looks up in its server on every message.
    control_proc_ = reinterpret_cast<WNDPROC>(
        check(GetWindowLongPtrW(window, GWLP_WNDPROC), "GetWindowLongPtrW(GWLP_WNDPROC)"));
    hooks().set(window, {this, control_proc_});
    if (!SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativePeer::control_proc))) {
        hooks().erase(window);
        throw_last_error("SetWindowLongPtrW(GWLP_WNDPROC)");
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
    initializing_ = true;
    apply_font();
    initializing_ = false;
    apply_hint();
}

LRESULT CALLBACK NativePeer::own_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    NativePeer* peer = nullptr;
    if (message == WM_NCCREATE) {
        peer = static_cast<NativePeer*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (peer) {
            peer->window_.reset(window);
            hooks().set(window, {peer, nullptr});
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

LRESULT CALLBACK NativePeer::control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const Hook* found = hooks().find(window);
    if (!found)
        return DefWindowProcW(window, message, wparam, lparam);  // never hooked: nothing better to call
    const Hook hook = *found;
    if (message == WM_NCDESTROY) {
        if (hook.peer)
            hook.peer->forget_window();
        hooks().erase(window);
        return CallWindowProcW(hook.control_proc, window, message, wparam, lparam);
    }
    if (!hook.peer)
        return CallWindowProcW(hook.control_proc, window, message, wparam, lparam);
    return hook.peer->handle(message, wparam, lparam);
}

void NativePeer::unhook() {
    HWND window = hwnd();
    Hook* found = hooks().find(window);
    if (!found)
        return;
    if (own_class_) {
        hooks().erase(window);  // our own procedure then finds no peer and does what DefWindowProcW does
        return;
    }
    // Another subclass (a tooltip's) may have come over ours since: taking ours out from under it would
    // cut it off, so the window keeps our procedure and passes everything straight to the control.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&NativePeer::control_proc) &&
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_proc_)))
        hooks().erase(window);
    else
        found->peer = nullptr;
}

void NativePeer::forget_window() {
    remove_tool();
    tooltips_.reset();
    if (own_class_)
        hooks().erase(hwnd());
    window_.release();
}

LRESULT NativePeer::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        LRESULT result = 0;
        if (route_from_child(message, wparam, lparam, result))
            return result;
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
            relay_to_tooltips(message, wparam, lparam);
        if (message == WM_SETFOCUS) {
            NativePeer* form = of(GetAncestor(hwnd(), GA_ROOT));
            focus_entered_ = !form || form == this || form->focus_moved_to(hwnd());
        }
        if (message == WM_GETOBJECT)
            if (const std::optional<LRESULT> answer = accessible_object(wparam, lparam))
                return *answer;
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
    // The system's own window procedure keeps no font; ours answer for the one the peer uses.
    if (own_class_ && message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(font_);
    if (own_class_ && message == WM_SETFONT)
        return 0;
    return default_message(message, wparam, lparam);
}

std::optional<LRESULT> NativePeer::accessible_object(WPARAM wparam, LPARAM object) {
    if (static_cast<LONG>(object) != OBJID_CLIENT)
        return std::nullopt;
    AccessibleText text;
    if (!widget_.accessible_name.empty())
        text.name = widget_.accessible_name;
    if (!widget_.hint().empty())
        text.description = widget_.hint();
    if (!text.name && !text.description)
        return std::nullopt;
    if (const LRESULT answer = answer_client_object(hwnd(), wparam, text))
        return answer;
    return std::nullopt;
}

LRESULT NativePeer::default_message(UINT message, WPARAM wparam, LPARAM lparam) {
    return own_class_ ? DefWindowProcW(hwnd(), message, wparam, lparam)
                      : CallWindowProcW(control_proc_, hwnd(), message, wparam, lparam);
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
    const bool batched = LayoutBatch::active();
    // Batched, not even what is already waiting to be erased is erased at once: Wine would do that after
    // each move.
    check(SetWindowPos(hwnd(), nullptr, rect.left, rect.top, rect.width, rect.height,
                       SWP_NOZORDER | SWP_NOACTIVATE | (batched ? SWP_NOREDRAW | SWP_DEFERERASE : 0)),
          "SetWindowPos");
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
    return background_brush();
}

void NativePeer::colors_changed() {
    brush_.reset();
    for (Widget* child : widget_.children())
        if (NativePeer* peer = of(*child))
            peer->colors_changed();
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
    if (tooltips_)
        tooltips_->rescale(dpi);
    dpi_changed();
    // After the fonts: a label measures its caption in its new font to find its size.
    for (Widget* child : widget_.children()) {
        // A window the system has already destroyed with its parent has nothing left to scale.
        if (NativePeer* peer = of(*child); peer && (peer->hwnd() || peer->windowless())) {
            peer->rescale(dpi);
            peer->place();
        }
    }
}

void NativePeer::apply_font() {
    font_ = shared_font(widget_.font(), dpi_);
    if (hwnd())
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), initializing_ ? FALSE : TRUE);
}

void NativePeer::set_window_text(const std::u16string& text) {
    const Quiet quiet(*this);
    check(SetWindowTextW(hwnd(), movra::win32::wide(text).c_str()), "SetWindowTextW");
}

FormTooltips* NativePeer::form_tooltips(bool create) {
    NativePeer* root = this;
    while (NativePeer* parent = root->parent_peer())
        root = parent;
    if (!root->tooltips_ && create && root->hwnd())
        root->tooltips_ = std::make_unique<FormTooltips>(root->hwnd(), root->dpi_);
    return root->tooltips_.get();
}

void NativePeer::apply_hint() {
    const std::u16string text = hint_text();
    if (text.empty()) {
        remove_tool();
        return;
    }
    FormTooltips* tips = form_tooltips(true);
    if (!tips)
        return;  // nowhere to show it: a peer outside any window
    if (has_tool_) {
        tips->set_text(tool_window(), tool_id(), text);
    } else {
        tips->add(tool_window(), tool_id(), tool_area(), text);
        has_tool_ = true;
    }
}

void NativePeer::update_tool_area() {
    if (!has_tool_ || !tool_area())
        return;
    if (FormTooltips* tips = form_tooltips(false))
        tips->move(tool_window(), tool_id(), *tool_area());
}

void NativePeer::relay_to_tooltips(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!has_tool_ && !hosts_drawn_children())
        return;
    FormTooltips* tips = form_tooltips(false);
    if (!tips)
        return;
    const DWORD position = GetMessagePos();
    MSG relayed{hwnd(),
                message,
                wparam,
                lparam,
                static_cast<DWORD>(GetMessageTime()),
                {GET_X_LPARAM(position), GET_Y_LPARAM(position)}};
    // No result to check: the message returns nothing.
    SendMessageW(tips->window(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void NativePeer::remove_tool() {
    if (!has_tool_)
        return;
    has_tool_ = false;
    if (FormTooltips* tips = form_tooltips(false))
        tips->remove(tool_window(), tool_id());
}

void NativePeer::paint_drawn_children(HDC dc, const RECT& area) {
    for (Widget* child : widget_.children()) {
        auto* drawn = dynamic_cast<DrawnPeer*>(child->peer());
        RECT common;
        const RECT at = drawn ? drawn->area() : RECT{};
        if (drawn && IntersectRect(&common, &at, &area))
            drawn->paint(dc);
    }
}

bool NativePeer::click_drawn_child(POINT point) {
    // The last one drawn lies on top.
    const auto& children = widget_.children();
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
    const NativePeer* parent = parent_peer();
    if (!parent->hosts_drawn_children())
        throw WindowError("'" + widget.name() + "' moet op een paneel of venster staan", 0);
    set_dpi(parent->dpi());
}

}  // namespace movra::ui::win32
