// Peers of the plain controls: system controls where one fits, our own classes for panels and splitters.
#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"
#include "widgets/controls.h"
#include "widgets/palette.h"
#include "widgets/win32/accessibility.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {
namespace {

using movra::win32::from_wide;
using movra::win32::wide;

constexpr wchar_t container_class[] = L"MovraPanel";
constexpr wchar_t splitter_class[] = L"MovraSplitter";

// A window of our own that paints its colour and holds children: panels, tab sheets, and any widget type
// without a control of its own.
class ContainerPeer : public NativePeer {
  public:
    ContainerPeer(Widget& widget, bool draws_caption) : NativePeer(widget), draws_caption_(draws_caption) {}

    bool hosts_drawn_children() const override { return true; }

  protected:
    void create_container() {
        // Double clicks as such, as a static control gets them: the second click of a double click on a
        // label is no second click.
        register_own_class(container_class, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW);
        // Tab navigation descends into panels only when they say they hold controls.
        create({.class_name = container_class,
                .style = WS_CLIPCHILDREN,
                .ex_style = WS_EX_CONTROLPARENT,
                .own_class = true});
        initialize();
    }

    void sync(Property what) override {
        NativePeer::sync(what);
        if (what == Property::text || what == Property::font)
            invalidate();
    }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_ERASEBKGND:
                fill_background(reinterpret_cast<HDC>(wparam));
                return 1;
            case WM_PAINT: {
                const PaintScope paint(hwnd());
                if (draws_caption_ && !widget().text().empty())
                    draw_caption(paint.dc());
                paint_drawn_children(paint.dc(), paint.area());
                return 0;
            }
            case WM_LBUTTONDOWN:
                if (click_drawn_child({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}))
                    return 0;
                break;
            default:
                break;
        }
        return NativePeer::on_message(message, wparam, lparam);
    }

    virtual bool caption_left() const { return false; }

  private:
    void draw_caption(HDC dc) {
        RECT client;
        check(GetClientRect(hwnd(), &client), "GetClientRect");
        const Selection font_selection(dc, font());
        set_transparent(dc);
        set_text_color(dc, colorref(shown_text(widget().font_color(), widget().color())));
        const std::wstring caption = wide(widget().text());
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (caption_left() ? DT_LEFT : DT_CENTER);
        check(DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &client, format), "DrawTextW");
    }

    bool draws_caption_;
};

class PanelPeer : public ContainerPeer {
  public:
    explicit PanelPeer(Panel& panel) : ContainerPeer(panel, true), panel_(panel) { create_container(); }

    void sync(Property what) override {
        ContainerPeer::sync(what);
        if (!hwnd())
            return;
        if (what == Property::text)
            announce_name_change(hwnd(), panel_.announces_caption());
        else if (what == Property::caption_alignment)
            invalidate();
    }

  protected:
    std::optional<LRESULT> accessible_object(WPARAM wparam, LPARAM object) override;

  private:
    bool caption_left() const override { return panel_.caption_left(); }
    Panel& panel_;
};

class GenericPeer : public ContainerPeer {
  public:
    explicit GenericPeer(Widget& widget) : ContainerPeer(widget, false) { create_container(); }
};

class PageControlPeer;

class TabSheetPeer : public ContainerPeer {
  public:
    explicit TabSheetPeer(TabSheet& sheet);
    void sync(Property what) override;

  protected:
    // A sheet fills the page area whatever its own bounds say.
    Rect native_rect() const override;
    bool shown() const override;
    bool mirrors_text() const override { return false; }

  private:
    PageControlPeer* page_control() const;
};

class PageControlPeer : public NativePeer {
  public:
    explicit PageControlPeer(PageControl& pages) : NativePeer(pages), pages_(pages) {
        create({.class_name = WC_TABCONTROLW, .style = WS_CLIPCHILDREN, .ex_style = WS_EX_CONTROLPARENT});
        initialize();
    }

    const TabSheet* selected() const {
        const auto all = sheets();
        return selected_ >= 0 && selected_ < static_cast<int>(all.size())
                   ? all[static_cast<std::size_t>(selected_)]
                   : nullptr;
    }

    // One tab per sheet, in the order of the page control's children.
    void refresh_tabs() {
        if (!hwnd())
            return;
        check(SendMessageW(hwnd(), TCM_DELETEALLITEMS, 0, 0), "TCM_DELETEALLITEMS");
        const auto all = sheets();
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::wstring caption = wide(all[i]->text());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption.data();
            if (SendMessageW(hwnd(), TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item)) < 0)
                throw_last_error("TCM_INSERTITEMW");
        }
        selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(all.size()) - 1));
        // The result is the previous selection: -1 for none, as in a control that had no tabs yet.
        SendMessageW(hwnd(), TCM_SETCURSEL, static_cast<WPARAM>(selected_), 0);
        show_selected();
    }

    void children_created() override { refresh_tabs(); }

    void place() override {
        NativePeer::place();
        for (const TabSheet* sheet : sheets())
            if (NativePeer* peer = of(*sheet))
                peer->place();
    }

    bool on_notify(const NMHDR& header, LRESULT& result) override {
        if (header.code != TCN_SELCHANGE)
            return false;
        selected_ = static_cast<int>(SendMessageW(hwnd(), TCM_GETCURSEL, 0, 0));
        show_selected();
        result = 0;
        return true;
    }

  protected:
    bool mirrors_text() const override { return false; }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message != WM_PAINT || wparam)
            return NativePeer::on_message(message, wparam, lparam);
        paint_around_sheet();
        return 0;
    }

  private:
    // The themed pane under the sheet is drawn by stretching its image over the whole control: under Wine
    // that takes tens of milliseconds for a page control the size of a window, and the sheet covers all
    // of it but the border. The control is painted instead through four bands around the sheet, each
    // clip rectangle only as large as the part it shows. Wine stretches what a clip rectangle cuts off
    // anew, so each band spans its border's whole length: rows the whole width, the sides from below the
    // tabs to the bottom. Where bands overlap the pane is drawn twice, each time over its parent's
    // background again; the tabs, which are not, lie in one band only. Where the bands meet, a shade of
    // the stretched border can still begin a pixel off at some sizes: a few pixels of a corner.
    void paint_around_sheet() {
        const PaintScope paint(hwnd());
        RECT client;
        check(GetClientRect(hwnd(), &client), "GetClientRect");
        const TabSheet* sheet = selected();
        const NativePeer* sheet_peer = sheet ? of(*sheet) : nullptr;
        RECT covered{};
        if (sheet_peer && sheet_peer->hwnd() && IsWindowVisible(sheet_peer->hwnd())) {
            check(GetWindowRect(sheet_peer->hwnd(), &covered), "GetWindowRect");
            // Zero is also a valid result (no offset); the rectangle is checked below.
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&covered), 2);
        }
        RECT inside;
        if (!IntersectRect(&inside, &covered, &client)) {
            print_client(paint.dc(), client);
            return;
        }
        LONG below_tabs = client.top;
        const auto count = static_cast<int>(SendMessageW(hwnd(), TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            RECT tab;
            if (SendMessageW(hwnd(), TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab)))
                below_tabs = std::max(below_tabs, tab.bottom);
        }
        below_tabs = std::min(below_tabs, inside.top);
        const RECT bands[] = {{client.left, client.top, client.right, inside.top},
                              {client.left, inside.bottom, client.right, client.bottom},
                              {client.left, below_tabs, inside.left, client.bottom},
                              {inside.right, below_tabs, client.right, client.bottom}};
        for (const RECT& band : bands) {
            RECT shown;
            if (IntersectRect(&shown, &band, &paint.area()))
                print_client(paint.dc(), band);
        }
    }

    void print_client(HDC dc, const RECT& clip) {
        const int saved = check(SaveDC(dc), "SaveDC");
        if (IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom) == ERROR)
            throw_last_error("IntersectClipRect");
        default_message(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        check(RestoreDC(dc, saved), "RestoreDC");
    }

    std::vector<TabSheet*> sheets() const {
        std::vector<TabSheet*> found;
        for (Widget* child : pages_.children())
            if (auto* sheet = dynamic_cast<TabSheet*>(child))
                found.push_back(sheet);
        return found;
    }

    void show_selected() {
        for (TabSheet* sheet : sheets())
            if (NativePeer* peer = of(*sheet))
                peer->sync(Property::visible);
    }

    PageControl& pages_;
    int selected_ = 0;
};

TabSheetPeer::TabSheetPeer(TabSheet& sheet) : ContainerPeer(sheet, false) {
    create_container();
    if (PageControlPeer* pages = page_control())
        pages->refresh_tabs();
}

void TabSheetPeer::sync(Property what) {
    ContainerPeer::sync(what);
    if (what == Property::text)
        if (PageControlPeer* pages = page_control())
            pages->refresh_tabs();
}

Rect TabSheetPeer::native_rect() const {
    const Widget* pages = widget().parent();
    return pages ? dpi().scale(pages->client_rect()) : NativePeer::native_rect();
}

bool TabSheetPeer::shown() const {
    const PageControlPeer* pages = page_control();
    return widget().visible() && (!pages || pages->selected() == &widget());
}

PageControlPeer* TabSheetPeer::page_control() const {
    return dynamic_cast<PageControlPeer*>(parent_peer());
}

// The device context labels are measured in: fonts are chosen by their height in pixels, so any screen
// context measures a caption as the label's parent window draws it.
HDC measuring_dc() {
    static const MemoryDc dc(check(CreateCompatibleDC(nullptr), "CreateCompatibleDC"));
    return dc.get();
}

// A label has no window: its parent draws it in its place, sized to its caption, and passes on the clicks
// that land on it.
class LabelPeer : public DrawnPeer {
  public:
    explicit LabelPeer(Label& label) : DrawnPeer(label) {
        initialize();
        relocate();
    }

    ~LabelPeer() override {
        // What the label covered shows its parent again. A parent window that has gone needs no repaint,
        // and a destructor could not report a failed one.
        if (IsWindow(host()) && !IsRectEmpty(&rect_))
            InvalidateRect(host(), &rect_, TRUE);
    }

    RECT area() const override { return widget().visible() ? rect_ : RECT{}; }

    // As a static control draws itself: its box in the parent's colour, the caption over it.
    void paint(HDC dc) override {
        RECT box = rect_;
        NativePeer* parent = parent_peer();
        check(FillRect(dc, &box, parent ? parent->background_brush() : background_brush()), "FillRect");
        const std::wstring caption = wide(widget().text());
        if (caption.empty())
            return;
        const Selection font_selection(dc, font());
        set_transparent(dc);
        set_text_color(dc, widget().enabled()
                               ? colorref(shown_text(widget().font_color(),
                                                     parent ? parent->widget().color() : widget().color()))
                               : GetSysColor(COLOR_GRAYTEXT));
        check(DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
                        DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK),
              "DrawTextW");
    }

    void click() override { widget().user_click(); }

    void sync(Property what) override {
        switch (what) {
            case Property::font:
                apply_font();
                [[fallthrough]];
            case Property::text:
                invalidate_area();
                relocate();
                invalidate_area();
                break;
            case Property::bounds:
                relocate();
                break;
            case Property::visible:
                invalidate_area();
                move_tool();
                break;
            case Property::hint:
                apply_hint();
                break;
            default:
                invalidate_area();  // colours, enabled
                break;
        }
    }

    void place() override { relocate(); }

  protected:
    bool mirrors_text() const override { return false; }
    const RECT* tool_area() const override { return &shown_; }

  private:
    // Labels size themselves to their caption, as auto-sized labels do; the portable width is an estimate.
    RECT measured() const {
        const Rect rect = native_rect();
        RECT box{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
        const std::wstring caption = wide(widget().text());
        if (widget().align() != Align::none || caption.empty())
            return box;
        HDC dc = measuring_dc();
        const Selection font_selection(dc, font());
        RECT extent{0, 0, 0, 0};
        check(DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT),
              "DrawTextW");
        box.right = box.left + extent.right;
        box.bottom = box.top + std::max<LONG>(rect.height, extent.bottom);
        return box;
    }

    void relocate() {
        const RECT next = measured();
        if (!EqualRect(&next, &rect_)) {
            invalidate_area();
            rect_ = next;
            invalidate_area();
        }
        move_tool();
    }

    // The tooltip follows the label, and a hidden label has none.
    void move_tool() {
        shown_ = area();
        update_tool_area();
    }

    void invalidate_area() {
        if (!IsRectEmpty(&rect_))
            check(InvalidateRect(host(), &rect_, TRUE), "InvalidateRect");
    }

    RECT rect_{};
    RECT shown_{};
};

class ButtonPeer : public NativePeer {
  public:
    explicit ButtonPeer(Button& button) : NativePeer(button) {
        create({.class_name = L"BUTTON", .style = BS_PUSHBUTTON | WS_TABSTOP});
        initialize();
    }

    void on_command(WORD code) override {
        if (code == BN_CLICKED)
            widget().user_click();
    }

    void sync(Property what) override {
        // A themed button repaints itself at once when it is enabled or disabled, while the window it is
        // in may not even have been drawn yet (a form's start-up sequence switches buttons before its
        // first paint). Held back, it is repainted along with everything else that waits. WM_SETREDRAW
        // would make a hidden button visible again, and a hidden one paints nothing anyway.
        const bool hold_back =
            what == Property::enabled && hwnd() && (GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE);
        if (!hold_back) {
            NativePeer::sync(what);
            return;
        }
        SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
        NativePeer::sync(what);
        SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
        check(RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME), "RedrawWindow");
    }

  protected:
    // The focused button is the default one, as in a dialog: the dialog manager then turns Enter into its
    // click, reported to the form with the button as sender.
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        const LRESULT result = NativePeer::on_message(message, wparam, lparam);
        if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
            SendMessageW(hwnd(), BM_SETSTYLE, message == WM_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                         TRUE);
        return result;
    }
};

class StaticTextPeer : public NativePeer {
  public:
    explicit StaticTextPeer(StaticText& text) : NativePeer(text) {
        // A tab stop: what its click opens must be reachable from the keyboard too.
        create({.class_name = L"STATIC",
                .style = WS_TABSTOP | SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY | SS_SUNKEN});
        initialize();
    }

  protected:
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        return on_info_control_message(message, wparam, lparam);
    }

  private:
    LRESULT on_info_control_message(UINT message, WPARAM wparam, LPARAM lparam);
    void draw_focus_box();

  public:
    void on_command(WORD code) override {
        if (code == STN_CLICKED)
            widget().user_click();
    }

    HBRUSH on_ctlcolor(HDC dc) override { return paint_in_widget_colors(dc); }
};

class EditPeer : public NativePeer {
  public:
    explicit EditPeer(Edit& edit) : NativePeer(edit), edit_(edit) {
        // The modes go in with the window; changing them afterwards would repaint a window not yet drawn.
        const DWORD modes = (edit.read_only() ? ES_READONLY : 0) | (edit.password() ? ES_PASSWORD : 0);
        create({.class_name = L"EDIT",
                .style = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT | modes,
                .ex_style = WS_EX_CLIENTEDGE});
        // A password edit of the common controls masks with dots; ours show stars.
        if (edit.password())
            SendMessageW(hwnd(), EM_SETPASSWORDCHAR, L'*', 0);
        initialize();
    }

    void sync(Property what) override {
        NativePeer::sync(what);
        if (!hwnd())
            return;
        if (what == Property::read_only)
            apply_read_only();
        else if (what == Property::password)
            apply_password();
    }

    void on_command(WORD code) override {
        if (code == EN_CHANGE && !quiet())
            edit_.user_type(from_wide(window_text(hwnd())));
        else if (code == EN_SETFOCUS && focus_entered())
            edit_.user_focus();
    }

    HBRUSH on_ctlcolor(HDC dc) override { return paint_in_widget_colors(dc); }

  protected:
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (edit_.is_chooser() && is_chooser_key_message(message, wparam, lparam))
            return on_chooser_key(message, wparam);
        if (message != WM_LBUTTONDOWN)
            return NativePeer::on_message(message, wparam, lparam);
        // The edit takes the focus first (OnEnter), then the click is reported. A handler may open a modal
        // dialog: the edit must not hold the mouse for a text selection meanwhile.
        const LRESULT result = NativePeer::on_message(message, wparam, lparam);
        if (widget().OnClick && GetCapture() == hwnd())
            check(ReleaseCapture(), "ReleaseCapture");
        widget().user_click();
        return result;
    }

  private:
    static bool is_chooser_key_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_chooser_key(UINT message, WPARAM wparam);

    void apply_read_only() {
        check(SendMessageW(hwnd(), EM_SETREADONLY, edit_.read_only(), 0), "EM_SETREADONLY");
        invalidate();
    }

    void apply_password() {
        // No result to check: the message returns nothing.
        SendMessageW(hwnd(), EM_SETPASSWORDCHAR, edit_.password() ? L'*' : 0, 0);
        invalidate();
    }

    Edit& edit_;
};

class SplitterPeer : public NativePeer {
  public:
    explicit SplitterPeer(Splitter& splitter) : NativePeer(splitter), splitter_(splitter) {
        register_own_class(splitter_class, 0, IDC_ARROW);
        create({.class_name = splitter_class, .own_class = true});
        initialize();
    }

  protected:
    bool mirrors_text() const override { return false; }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_ERASEBKGND:
                fill_background(reinterpret_cast<HDC>(wparam));
                return 1;
            case WM_SETCURSOR:
                if (LOWORD(lparam) != HTCLIENT)
                    break;
                SetCursor(check(LoadCursorW(nullptr, vertical() ? IDC_SIZENS : IDC_SIZEWE), "LoadCursorW"));
                return TRUE;
            case WM_LBUTTONDOWN:
                SetCapture(hwnd());
                dragging_ = true;
                grab_ = along(lparam);
                return 0;
            case WM_MOUSEMOVE:
                // The splitter moves with each step, so the grab point stays where the mouse holds it and
                // a step that the minimum size refuses is not carried into the next. Less than a whole
                // layout pixel waits for the mouse to go further.
                if (dragging_)
                    if (const int delta = dpi().unscale_movement(along(lparam) - grab_); delta != 0)
                        splitter_.user_drag(delta);
                return 0;
            case WM_LBUTTONUP:
                if (dragging_) {
                    dragging_ = false;
                    check(ReleaseCapture(), "ReleaseCapture");
                }
                return 0;
            case WM_CAPTURECHANGED:
                dragging_ = false;
                return 0;
            default:
                break;
        }
        return NativePeer::on_message(message, wparam, lparam);
    }

  private:
    bool vertical() const { return splitter_.align() != Align::left && splitter_.align() != Align::right; }
    int along(LPARAM lparam) const { return vertical() ? GET_Y_LPARAM(lparam) : GET_X_LPARAM(lparam); }

    Splitter& splitter_;
    bool dragging_ = false;
    int grab_ = 0;
};

class StatusBarPeer : public NativePeer {
  public:
    explicit StatusBarPeer(StatusBar& bar) : NativePeer(bar) {
        // The layout places it; left to itself it would jump to its parent's bottom edge.
        create({.class_name = STATUSCLASSNAMEW, .style = CCS_NOPARENTALIGN | CCS_NORESIZE | SBARS_SIZEGRIP});
        initialize();
    }
};

LRESULT read_only_log_dialog_code(LRESULT code);

class MemoPeer : public NativePeer {
  public:
    explicit MemoPeer(Memo& memo) : NativePeer(memo), memo_(memo) {
        create({.class_name = L"EDIT",
                .style = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_LEFT,
                .ex_style = WS_EX_CLIENTEDGE});
        // Without this a multi-line edit stops at 32K characters.
        SendMessageW(hwnd(), EM_SETLIMITTEXT, 0, 0);
        initialize();
        mirror();
    }

    void sync(Property what) override {
        NativePeer::sync(what);
        if (what == Property::content)
            mirror();
    }

    HBRUSH on_ctlcolor(HDC dc) override { return paint_in_widget_colors(dc); }

  protected:
    bool mirrors_text() const override { return false; }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
        const LRESULT result = NativePeer::on_message(message, wparam, lparam);
        return message == WM_GETDLGCODE ? read_only_log_dialog_code(result) : result;
    }

  private:
    // Lines only ever get appended or all cleared, and each change syncs: appending the new ones keeps a
    // growing log cheap.
    void mirror() {
        const auto& lines = memo_.lines();
        if (lines.size() < mirrored_) {
            std::u16string all;
            for (std::size_t i = 0; i < lines.size(); ++i)
                all += (i ? u"\r\n" : u"") + lines[i];
            set_window_text(all);
        } else {
            for (std::size_t i = mirrored_; i < lines.size(); ++i) {
                const std::wstring text = (i ? L"\r\n" : L"") + wide(lines[i]);
                // Positions past the end select the end.
                SendMessageW(hwnd(), EM_SETSEL, INT_MAX, INT_MAX);
                SendMessageW(hwnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
            }
        }
        mirrored_ = lines.size();
    }

    Memo& memo_;
    std::size_t mirrored_ = 0;
};

// The rich edit library stays loaded for the life of the program: its windows may outlive any owner we
// could give the module.
void load_rich_edit() {
    static const HMODULE module = movra::win32::load_system_library(L"riched20.dll");
    check(module, "load_system_library(riched20.dll)");
}

class RichEditPeer : public NativePeer {
  public:
    explicit RichEditPeer(RichEdit& rich) : NativePeer(rich), rich_(rich) {
        load_rich_edit();
        create({.class_name = RICHEDIT_CLASSW,
                .style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | box_style(rich),
                .ex_style = WS_EX_CLIENTEDGE});
        initialize();
        apply_colour();
        apply_zoom();
        apply_wrapping();
        rebuild();
        // From here on every change of the text that is not our own is the user's.
        SendMessageW(hwnd(), EM_SETEVENTMASK, 0, ENM_CHANGE);  // returns the previous mask
    }

    void sync(Property what) override {
        NativePeer::sync(what);
        if (what == Property::content)
            mirror();
        if (what == Property::color)
            apply_colour();
        if (what == Property::caption_color)
            apply_char_format();
    }

  protected:
    bool mirrors_text() const override { return false; }

    void on_command(WORD code) override {
        if (code != EN_CHANGE || quiet())
            return;
        rich_.user_edit(from_wide(window_text(hwnd())));
        mirrored_ = rich_.paragraphs().size();
    }

    // Wine starts a rich edit in bold System: the character format must be ours before any text arrives.
    void apply_font() override {
        NativePeer::apply_font();
        apply_char_format();
    }

    void dpi_changed() override { apply_zoom(); }

    void colors_changed() override {
        NativePeer::colors_changed();
        apply_colour();
        apply_char_format();
    }

  private:
    static DWORD box_style(const RichEdit& rich) {
        DWORD style = rich.read_only ? ES_READONLY : 0;
        if (rich.scroll_bars != RichEdit::ScrollBars::none)
            style |= WS_VSCROLL;
        if (rich.scroll_bars == RichEdit::ScrollBars::both)
            style |= WS_HSCROLL | ES_AUTOHSCROLL;
        return style;
    }

    // Lines break at the window's edge, or only at paragraph ends.
    void apply_wrapping() {
        check(SendMessageW(hwnd(), EM_SETTARGETDEVICE, 0, rich_.word_wrap ? 0 : 1), "EM_SETTARGETDEVICE");
    }

    // The control turns the points of its text and tab stops into pixels at its device context's DPI,
    // which stays the system's when the window moves to a monitor with another: the zoom makes up the
    // difference. At the system DPI there is no zoom.
    void apply_zoom() {
        const Dpi drawn = device_context_dpi(hwnd());
        const bool zoomed = drawn != dpi();
        check(SendMessageW(hwnd(), EM_SETZOOM, zoomed ? dpi().value() : 0, zoomed ? drawn.value() : 0),
              "EM_SETZOOM");
    }

    void apply_colour() {
        SendMessageW(hwnd(), EM_SETBKGNDCOLOR, 0, colorref(shown_background(widget().color())));
        invalidate();
    }

    void apply_char_format() {
        const Font& font = widget().font();
        CHARFORMAT2W format{};
        format.cbSize = sizeof(format);
        format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_COLOR | CFM_CHARSET;
        format.dwEffects = (font.bold ? CFE_BOLD : 0) | (font.italic ? CFE_ITALIC : 0);
        // Twips, from the pixel height at 96 DPI, rounded to whole points as the saved RTF does.
        format.yHeight = ((-font.height * 72 + 48) / 96) * 20;
        format.crTextColor = colorref(shown_text(widget().font_color(), widget().color()));
        format.bCharSet = font.charset;
        const std::wstring face = wide(font.name);
        face.copy(format.szFaceName, LF_FACESIZE - 1);
        for (WPARAM scope : {WPARAM{SCF_DEFAULT}, WPARAM{SCF_ALL}})
            check(SendMessageW(hwnd(), EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format)),
                  "EM_SETCHARFORMAT");
    }

    void apply_tab_stops() {
        PARAFORMAT2 format{};
        format.cbSize = sizeof(format);
        format.dwMask = PFM_TABSTOPS;
        const auto& stops = rich_.tab_stops_points();
        format.cTabCount = static_cast<SHORT>(std::min<std::size_t>(stops.size(), MAX_TAB_STOPS));
        for (SHORT i = 0; i < format.cTabCount; ++i)
            format.rgxTabs[i] = stops[static_cast<std::size_t>(i)] * 20;
        SendMessageW(hwnd(), EM_SETSEL, 0, -1);
        check(SendMessageW(hwnd(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)),
              "EM_SETPARAFORMAT");
        SendMessageW(hwnd(), EM_SETSEL, 0, 0);
    }

    void rebuild() {
        const Quiet ours(*this);
        set_window_text(u"");
        apply_char_format();
        mirrored_ = 0;
        append_new();
        mirrored_tabs_ = rich_.tab_stops_points();
    }

    // Paragraphs only ever get appended or all cleared, and each change syncs.
    void mirror() {
        if (rich_.paragraphs().size() < mirrored_ || rich_.tab_stops_points() != mirrored_tabs_)
            rebuild();
        else
            append_new();
    }

    void append_new() {
        const Quiet ours(*this);
        const auto& paragraphs = rich_.paragraphs();
        for (std::size_t i = mirrored_; i < paragraphs.size(); ++i) {
            const std::wstring text = (i ? L"\r" : L"") + wide(paragraphs[i]);
            SendMessageW(hwnd(), EM_SETSEL, INT_MAX, INT_MAX);
            SendMessageW(hwnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        }
        mirrored_ = paragraphs.size();
        apply_tab_stops();
    }

    RichEdit& rich_;
    std::size_t mirrored_ = 0;
    std::vector<int> mirrored_tabs_;
};

// --- Screen reader ---

// A panel that shows a caption reads as that text; the banner's leading blanks only indent it.
std::optional<LRESULT> PanelPeer::accessible_object(WPARAM wparam, LPARAM object) {
    const std::u16string& caption = widget().text();
    const auto first = caption.find_first_not_of(u' ');
    if (static_cast<LONG>(object) != OBJID_CLIENT || first == std::u16string::npos)
        return ContainerPeer::accessible_object(wparam, object);
    AccessibleText text;
    text.name = caption.substr(first, caption.find_last_not_of(u' ') - first + 1);
    text.role = ROLE_SYSTEM_STATICTEXT;
    if (const LRESULT answer = answer_client_object(hwnd(), wparam, text))
        return answer;
    return std::nullopt;
}

// --- Keyboard ---

// A multi-line edit keeps Tab and Enter for its text; a read-only log has no use for them, and Tab must
// lead out of it to the window's buttons.
LRESULT read_only_log_dialog_code(LRESULT code) {
    return code & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
}

bool EditPeer::is_chooser_key_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_GETDLGCODE: {
            // Enter is the chooser's, not the dialog manager's.
            const auto* queued = reinterpret_cast<const MSG*>(lparam);
            return queued && queued->message == WM_KEYDOWN && queued->wParam == VK_RETURN;
        }
        case WM_KEYDOWN:
            return wparam == VK_RETURN || wparam == VK_SPACE || wparam == VK_F4;
        case WM_SYSKEYDOWN:
            return wparam == VK_DOWN && (lparam & (1 << 29));  // with Alt held
        case WM_CHAR:
            return wparam == L' ' || wparam == L'\r';  // already handled as keys; no beep
        default:
            return false;
    }
}

LRESULT EditPeer::on_chooser_key(UINT message, WPARAM wparam) {
    if (message == WM_GETDLGCODE)
        return default_message(message, wparam, 0) | DLGC_WANTMESSAGE;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        edit_.user_chooser_key();
    return 0;
}

LRESULT StaticTextPeer::on_info_control_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
            if (wparam != VK_SPACE)
                break;
            widget().user_click();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE: {
            const LRESULT result = NativePeer::on_message(message, wparam, lparam);
            invalidate();
            return result;
        }
        case WM_PAINT: {
            const LRESULT result = NativePeer::on_message(message, wparam, lparam);
            draw_focus_box();
            return result;
        }
        default:
            break;
    }
    return NativePeer::on_message(message, wparam, lparam);
}

// A static control draws no focus; this one is a tab stop and shows where the focus is, as a button does.
void StaticTextPeer::draw_focus_box() {
    if (GetFocus() != hwnd() || (SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        return;
    const WindowDc dc(hwnd());
    RECT box;
    check(GetClientRect(hwnd(), &box), "GetClientRect");
    InflateRect(&box, -2, -2);
    set_text_color(dc.get(), RGB(0, 0, 0));
    set_background_color(dc.get(), RGB(255, 255, 255));
    check(DrawFocusRect(dc.get(), &box), "DrawFocusRect");
}

}  // namespace

std::unique_ptr<NativePeer> make_peer(Widget& widget) {
    if (auto* grid = dynamic_cast<TAdvColumnGrid*>(&widget))
        return make_grid_peer(*grid);
    if (auto* edit = dynamic_cast<Edit*>(&widget))
        return std::make_unique<EditPeer>(*edit);
    if (auto* button = dynamic_cast<Button*>(&widget))
        return std::make_unique<ButtonPeer>(*button);
    if (auto* text = dynamic_cast<StaticText*>(&widget))
        return std::make_unique<StaticTextPeer>(*text);
    if (auto* label = dynamic_cast<Label*>(&widget))
        return std::make_unique<LabelPeer>(*label);
    if (auto* panel = dynamic_cast<Panel*>(&widget))
        return std::make_unique<PanelPeer>(*panel);
    if (auto* sheet = dynamic_cast<TabSheet*>(&widget))
        return std::make_unique<TabSheetPeer>(*sheet);
    if (auto* pages = dynamic_cast<PageControl*>(&widget))
        return std::make_unique<PageControlPeer>(*pages);
    if (auto* splitter = dynamic_cast<Splitter*>(&widget))
        return std::make_unique<SplitterPeer>(*splitter);
    if (auto* bar = dynamic_cast<StatusBar*>(&widget))
        return std::make_unique<StatusBarPeer>(*bar);
    if (auto* memo = dynamic_cast<Memo*>(&widget))
        return std::make_unique<MemoPeer>(*memo);
    if (auto* rich = dynamic_cast<RichEdit*>(&widget))
        return std::make_unique<RichEditPeer>(*rich);
    return std::make_unique<GenericPeer>(widget);
}

}  // namespace movra::ui::win32
