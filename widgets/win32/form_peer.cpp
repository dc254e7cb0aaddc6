// Forms as top-level windows of our own class.
#include "widgets/backend.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "widgets/application.h"
#include "widgets/keyboard.h"
#include "widgets/palette.h"
#include "widgets/placement.h"
#include "widgets/win32/native.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

constexpr wchar_t form_class[] = L"MovraForm";
constexpr DWORD form_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The form holds controls: tab navigation descends into it and its panels.
constexpr DWORD form_ex_style = WS_EX_CONTROLPARENT;
// At 96 DPI, as all the widgets' figures are.
constexpr int scroll_line = 16;
constexpr int default_width = 400, default_height = 300;

class FormPeer : public NativePeer {
  public:
    explicit FormPeer(Form& form) : NativePeer(form), form_(form) {
        // Double clicks as such, as a static control gets them: the second click of a double click on a
        // label is no second click.
        register_own_class(form_class, CS_DBLCLKS, IDC_ARROW);
        // Other forms belong to the main one: they stay above it and share its taskbar button.
        HWND owner = nullptr;
        if (Form* main = Application::instance().main_form(); main && main != &form)
            owner = native_window(*main);
        // Until the window exists its monitor is unknown: the primary screen's DPI sizes it first, and a
        // window that lands on a monitor with another is sized again before anything is drawn.
        set_dpi(system_dpi());
        create_window({.class_name = form_class,
                       .style = form_style,
                       .ex_style = form_ex_style,
                       .own_class = true,
                       .parent = owner},
                      native_rect(), nullptr);
        if (const Dpi actual = window_dpi(hwnd()); actual != dpi()) {
            set_dpi(actual);
            place();
        }
        initialize();
        take_window_geometry();
    }

    void sync(Property what) override {
        if (!hwnd())
            return;
        switch (what) {
            case Property::visible:
                return;  // show_form and hide_form do that, with activation
            case Property::enabled:
                // The owner of a dialog is disabled by the dialog, which enables it again before it goes
                // so that the activation returns to it.
                if (!form_.enabled() && Application::instance().modal_owner() == &form_)
                    return;
                NativePeer::sync(what);
                return;
            case Property::min_size:
                return;  // WM_GETMINMAXINFO asks for it at the next sizing
            case Property::content_size:
                if (!quiet())
                    take_window_geometry();  // the scroll bars and the layout size follow the content
                return;
            case Property::bounds:
                // Form::set_bounds estimated the client size; an unchanged window sends no WM_SIZE to
                // correct that.
                if (!quiet()) {
                    // The window and the layout inside it are repainted once, when both are done. Moving
                    // a shown window to where it is would still repaint every control's frame at once.
                    LayoutBatch batch;
                    if (!at_native_rect())
                        place();
                    take_window_geometry();
                    batch.flush();
                }
                return;
            default:
                NativePeer::sync(what);
        }
    }

    POINT child_offset() const override { return {-scroll_.x, -scroll_.y}; }

    bool hosts_drawn_children() const override { return true; }

    bool focus_moved_to(HWND control) override {
        show_default_button(control);
        return std::exchange(active_control_, control) != control;
    }

    // Scroll bars for content larger than the client area; the children follow the scroll position.
    void update_scrolling() {
        if (updating_scroll_bars_)
            return;
        updating_scroll_bars_ = true;
        try {
            RECT client;
            check(GetClientRect(hwnd(), &client), "GetClientRect");
            const LONG style = check(GetWindowLongW(hwnd(), GWL_STYLE), "GetWindowLongW");
            const int bar_width = GetSystemMetrics(SM_CXVSCROLL), bar_height = GetSystemMetrics(SM_CYHSCROLL);
            // The area without either bar, from which each bar that is needed takes its share.
            const int whole_width = client.right + ((style & WS_VSCROLL) ? bar_width : 0);
            const int whole_height = client.bottom + ((style & WS_HSCROLL) ? bar_height : 0);
            const Extent content = content_extent();
            bool need_h = content.x > whole_width, need_v = content.y > whole_height;
            need_h = need_h || (need_v && content.x > whole_width - bar_width);
            need_v = need_v || (need_h && content.y > whole_height - bar_height);
            page_ = {whole_width - (need_v ? bar_width : 0), whole_height - (need_h ? bar_height : 0)};
            set_bar(SB_HORZ, need_h, content.x, page_.x, scroll_.x);
            set_bar(SB_VERT, need_v, content.y, page_.y, scroll_.y);
            updating_scroll_bars_ = false;
            scroll_to(need_h ? scroll_.x : 0, need_v ? scroll_.y : 0);
        } catch (...) {
            updating_scroll_bars_ = false;
            throw;
        }
    }

    // Portable state from the window: outer bounds, the layout area, then the layout itself. Sizes go
    // back to 96 DPI; the position stays the screen's.
    void take_window_geometry() {
        if (IsIconic(hwnd()))
            return;
        LayoutBatch batch;
        update_scrolling();
        RECT client, outer;
        check(GetClientRect(hwnd(), &client), "GetClientRect");
        check(GetWindowRect(hwnd(), &outer), "GetWindowRect");
        {
            // Form::set_bounds would first lay the children out for an estimated client size.
            const Quiet quiet(*this);
            form_.Widget::set_bounds({outer.left, outer.top, dpi().unscale(outer.right - outer.left),
                                      dpi().unscale(outer.bottom - outer.top)});
        }
        // A window smaller than its content lays the content out at full size and scrolls it.
        form_.set_client_size(std::max(dpi().unscale(client.right), form_.content_width()),
                              std::max(dpi().unscale(client.bottom), form_.content_height()));
        batch.flush();
    }

    bool at_native_rect() const {
        RECT outer;
        check(GetWindowRect(hwnd(), &outer), "GetWindowRect");
        const Rect wanted = native_rect();
        return wanted == Rect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
    }

  protected:
    // A form's left and top are a place on the screen, in the screen's pixels; its size is the layout's.
    Rect native_rect() const override {
        const Rect bounds = form_.bounds();
        return {bounds.left, bounds.top, dpi().scale(bounds.width), dpi().scale(bounds.height)};
    }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_SIZE:
            case WM_MOVE:
                take_window_geometry();
                return 0;
            case WM_GETMINMAXINFO: {
                auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
                if (form_.min_width() > 0)
                    limits->ptMinTrackSize.x = dpi().scale(form_.min_width());
                if (form_.min_height() > 0)
                    limits->ptMinTrackSize.y = dpi().scale(form_.min_height());
                return 0;
            }
            case WM_DPICHANGED:
                // Both halves of wparam carry the same DPI; the rectangle keeps the window on the
                // monitor that caused the change.
                change_dpi(Dpi(HIWORD(wparam)), *reinterpret_cast<const RECT*>(lparam));
                return 0;
            case WM_CLOSE:
                run_guarded([this] { form_.user_close(); });
                return 0;
            case WM_SYSCOLORCHANGE:
            case WM_SETTINGCHANGE:
                recolor();
                return NativePeer::on_message(message, wparam, lparam);
            case WM_ACTIVATE:
                on_activate(LOWORD(wparam), reinterpret_cast<HWND>(lparam));
                return 0;
            case WM_ERASEBKGND:
                fill_background(reinterpret_cast<HDC>(wparam));
                return 1;
            case WM_PAINT: {
                const PaintScope paint(hwnd());
                paint_drawn_children(paint.dc(), paint.area());
                return 0;
            }
            case WM_STYLECHANGED:
                // Wine's default answer to a scroll bar's style is a frame change that repaints the window
                // and every control in it at once; set_bar changes the frame itself.
                if (changing_bars_)
                    return 0;
                return NativePeer::on_message(message, wparam, lparam);
            case WM_LBUTTONDOWN:
                if (!click_drawn_child({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}))
                    return NativePeer::on_message(message, wparam, lparam);
                return 0;
            case WM_HSCROLL:
                scroll_to(scroll_position(SB_HORZ, LOWORD(wparam), scroll_.x, page_.x), scroll_.y);
                return 0;
            case WM_VSCROLL:
                scroll_to(scroll_.x, scroll_position(SB_VERT, LOWORD(wparam), scroll_.y, page_.y));
                return 0;
            case WM_MOUSEWHEEL:
                scroll_to(scroll_.x, scroll_.y - GET_WHEEL_DELTA_WPARAM(wparam) * 3 *
                                                     dpi().scale(scroll_line) / WHEEL_DELTA);
                return 0;
            default:
                return NativePeer::on_message(message, wparam, lparam);
        }
    }

  private:
    struct Extent {
        int x = 0, y = 0;
    };

    // As in a dialog, the default button shows the heavy frame of the button that Enter presses while
    // the focus is on a control that leaves Enter to the window; a focused button shows it itself.
    void show_default_button(HWND focus) {
        HWND fallback = form_.default_button ? native_window(*form_.default_button) : nullptr;
        if (!fallback || focus == fallback)
            return;
        const NativePeer* focused = NativePeer::of(focus);
        MSG enter{focus, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        const LRESULT wants = SendMessageW(focus, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter));
        const bool takes_enter = (focused && presses_on_enter(focused->widget())) ||
                                 (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
        SendMessageW(fallback, BM_SETSTYLE, takes_enter ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    }

    // High contrast switched, or the system's colours changed: everything is drawn again in the palette's
    // colours. The system controls inside hear of it from their top-level window, as in a dialog.
    void recolor() {
        refresh_palette();
        colors_changed();
        EnumChildWindows(hwnd(), forward_color_change, 0);
        check(
            RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN),
            "RedrawWindow");
    }

    static BOOL CALLBACK forward_color_change(HWND child, LPARAM) {
        SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
        return TRUE;
    }

    // The scrolled content in window pixels: scroll positions and pages are the window's.
    Extent content_extent() const {
        return {dpi().scale(form_.content_width()), dpi().scale(form_.content_height())};
    }

    // The window moved to a monitor with another DPI, or the monitor's changed: everything inside is
    // scaled anew, and the window takes the rectangle the system suggests, which holds its content at the
    // new scale.
    void change_dpi(Dpi dpi, const RECT& suggested) {
        const Dpi previous = this->dpi();
        scroll_ = {dpi.convert(scroll_.x, previous), dpi.convert(scroll_.y, previous)};
        rescale(dpi);
        check(SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                           suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE),
              "SetWindowPos");
        // An unchanged size sends no WM_SIZE, but the scroll bars and the layout must follow the DPI.
        take_window_geometry();
        invalidate();
    }

    void on_activate(WORD state, HWND other) {
        if (state == WA_INACTIVE)
            return;
        const NativePeer* other_peer = NativePeer::of(other);
        Form* previous = other_peer ? dynamic_cast<Form*>(&other_peer->widget()) : nullptr;
        run_guarded([&] { Application::instance().activate(form_, previous); });
        if (!hwnd() || GetActiveWindow() != hwnd())
            return;  // the handler moved on elsewhere
        // Like a dialog, the form gives the focus back to the control that had it.
        HWND focus = active_control_;
        if (!focus || !IsChild(hwnd(), focus) || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
            focus = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
        set_focus(focus ? focus : hwnd());
    }

    // Called inside a layout batch only, which repaints the frame when the bars have changed.
    void set_bar(int bar, bool needed, int content, int page, int position) {
        // The bar shows or goes first, as ShowScrollBar would do it but without its repaint of the window
        // and of every control in it at once. SetScrollInfo would otherwise show or hide the bar to
        // match the range, and repaint the same way.
        const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
        const LONG bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        if (((style & bit) != 0) != needed) {
            SetLastError(ERROR_SUCCESS);
            changing_bars_ = true;
            const LONG previous = SetWindowLongW(hwnd(), GWL_STYLE, style ^ bit);
            changing_bars_ = false;
            if (!previous && GetLastError() != ERROR_SUCCESS)
                throw_last_error("SetWindowLongW(GWL_STYLE)");
            check(SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                                   SWP_NOREDRAW | SWP_DEFERERASE),
                  "SetWindowPos");
            LayoutBatch::moved(hwnd());
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = needed ? content - 1 : 0;
        info.nPage = needed ? static_cast<UINT>(std::max(0, page)) : 0;
        info.nPos = position;
        SCROLLINFO shown{};
        shown.cbSize = sizeof(shown);
        shown.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // A window that never had the bar may have no scroll information: that is a change too.
        const bool same = GetScrollInfo(hwnd(), bar, &shown) && shown.nMin == info.nMin &&
                          shown.nMax == info.nMax && shown.nPage == info.nPage && shown.nPos == info.nPos;
        if (!same) {
            SetScrollInfo(hwnd(), bar, &info, FALSE);  // returns the position, not an error
            LayoutBatch::moved(hwnd());
        }
    }

    int scroll_position(int bar, WORD request, int position, int page) const {
        switch (request) {
            case SB_LINEUP:
                return position - dpi().scale(scroll_line);
            case SB_LINEDOWN:
                return position + dpi().scale(scroll_line);
            case SB_PAGEUP:
                return position - page;
            case SB_PAGEDOWN:
                return position + page;
            case SB_TOP:
                return 0;
            case SB_BOTTOM:
                return INT_MAX / 2;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: {
                SCROLLINFO info{};
                info.cbSize = sizeof(info);
                info.fMask = SIF_TRACKPOS;
                check(GetScrollInfo(hwnd(), bar, &info), "GetScrollInfo");
                return info.nTrackPos;
            }
            default:
                return position;
        }
    }

    void scroll_to(int x, int y) {
        const Extent content = content_extent();
        x = std::clamp(x, 0, std::max(0, content.x - page_.x));
        y = std::clamp(y, 0, std::max(0, content.y - page_.y));
        if (x == scroll_.x && y == scroll_.y)
            return;
        scroll_ = {x, y};
        SetScrollPos(hwnd(), SB_HORZ, x, TRUE);  // returns the old position, not an error
        SetScrollPos(hwnd(), SB_VERT, y, TRUE);
        for (Widget* child : form_.children())
            if (NativePeer* peer = of(*child))
                peer->place();
        invalidate();
    }

    Form& form_;
    Extent scroll_;
    Extent page_;
    bool updating_scroll_bars_ = false;
    bool changing_bars_ = false;
    HWND active_control_ = nullptr;  // not owned: a control of this form, checked before each use
};

FormPeer* form_peer(const Form& form) {
    return dynamic_cast<FormPeer*>(form.peer());
}

// Where a form opens: its bounds, or the window around its client size, centred on the work area. The
// size is at 96 DPI; the frame and the centring are worked out at the DPI the window will be created at.
Rect initial_bounds(const Form& form) {
    const Dpi dpi = system_dpi();
    Rect bounds = form.bounds();
    if (bounds.width <= 0 || bounds.height <= 0) {
        bounds.width = default_width;
        bounds.height = default_height;
        if (form.client_width() > 0 && form.client_height() > 0) {
            RECT outer{0, 0, dpi.scale(form.client_width()), dpi.scale(form.client_height())};
            check(AdjustWindowRectEx(&outer, form_style, FALSE, form_ex_style), "AdjustWindowRectEx");
            bounds.width = dpi.unscale(outer.right - outer.left);
            bounds.height = dpi.unscale(outer.bottom - outer.top);
        }
    }
    RECT work;
    check(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0), "SystemParametersInfoW");
    if (form.centered) {
        bounds.left = work.left + (work.right - work.left - dpi.scale(bounds.width)) / 2;
        bounds.top = work.top + (work.bottom - work.top - dpi.scale(bounds.height)) / 2;
    }
    const Rect outer{bounds.left, bounds.top, dpi.scale(bounds.width), dpi.scale(bounds.height)};
    const Rect placed =
        keep_title_bar_inside(outer, {work.left, work.top, work.right - work.left, work.bottom - work.top});
    bounds.left = placed.left;
    bounds.top = placed.top;
    return bounds;
}

}  // namespace

}  // namespace movra::ui::win32

namespace movra::ui::backend {

using namespace movra::ui::win32;

void show_form(Form& form) {
    init_common_controls();
    FormPeer* peer = form_peer(form);
    if (!peer) {
        // Set before the window exists, so that the window is created where the form says.
        form.set_bounds(initial_bounds(form));
        auto created = std::make_unique<FormPeer>(form);
        peer = created.get();
        form.attach_peer(std::move(created));
    }
    create_child_peers(form);
    peer->take_window_geometry();
    if (IsWindowVisible(peer->hwnd()))
        SetForegroundWindow(peer->hwnd());  // false only when the system refuses, which is no error
    else
        ShowWindow(peer->hwnd(), SW_SHOW);  // returns the previous visibility, not an error
    check(UpdateWindow(peer->hwnd()), "UpdateWindow");
}

void hide_form(Form& form) {
    FormPeer* peer = form_peer(form);
    if (!peer || !IsWindowVisible(peer->hwnd()))
        return;
    ShowWindow(peer->hwnd(), SW_HIDE);
}

void destroy_form(Form& form) {
    destroy_peers(form);
}

}  // namespace movra::ui::backend
