#pragma once
// The native side of the widgets: one peer per widget owns the widget's window, copies the widget's state
// into it on every sync() and reports what the user did through the widget's user_... calls.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/grid.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {

// One tooltip window that shows one text while the mouse rests on one control.
class Tooltip {
  public:
    Tooltip(HWND control, const std::u16string& text, Dpi dpi);
    void set_text(const std::u16string& text);
    // The width limit and the font, at the DPI of the control's window.
    void rescale(Dpi dpi);
    HWND window() const { return window_.get(); }

  private:
    void fill_tool(TTTOOLINFOW& tool, std::wstring& text_buffer) const;
    HWND control_;
    // Declared before the window, so that the window goes first and never draws with a deleted font.
    FontHandle font_;
    Window window_;
};

class NativePeer : public Peer {
  public:
    ~NativePeer() override;
    NativePeer(const NativePeer&) = delete;
    NativePeer& operator=(const NativePeer&) = delete;

    static NativePeer* of(HWND window);
    static NativePeer* of(const Widget& widget) { return dynamic_cast<NativePeer*>(widget.peer()); }

    Widget& widget() const { return widget_; }
    HWND hwnd() const { return window_.get(); }
    // The DPI of the window, which every figure from the widget is scaled by on its way to the window and
    // every size or movement from the window is brought back by. A child has its form's.
    Dpi dpi() const { return dpi_; }
    // Moves the window and everything in it to another DPI: fonts and tooltips, then each child's place.
    // The window's own place is its parent's business (or, for a form, the system's suggestion).
    void rescale(Dpi dpi);

    void sync(Property what) override;

    // Puts the native window where the widget's bounds say, scaled, in its native parent's coordinates.
    virtual void place();
    // Called once all children of the widget have their peers.
    virtual void children_created() {}
    // Where the children of this widget are drawn relative to their scaled bounds (a scrolled form), in
    // window pixels.
    virtual POINT child_offset() const { return {0, 0}; }
    // What transparent children paint behind themselves: this widget's colour.
    HBRUSH background_brush();
    // A form hears of each control of its own that takes the focus; true when that control was not already
    // the form's active one (the focus returning from another window does not enter the control again).
    virtual bool focus_moved_to(HWND /*control*/) { return true; }

    // Notifications that the native parent receives from this peer's window and passes on.
    virtual void on_command(WORD /*code*/) {}
    virtual bool on_notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual HBRUSH on_ctlcolor(HDC /*dc*/) { return nullptr; }

    // The window procedures of our own classes and of the subclassed system controls.
    static LRESULT CALLBACK own_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR id, DWORD_PTR data);

  protected:
    explicit NativePeer(Widget& widget);

    // Creates the window: `own_class` for classes whose procedure is ours, otherwise a system control that
    // gets subclassed. Children go into their parent widget's native window; `parent` overrides that.
    void create(const wchar_t* class_name, DWORD style, DWORD ex_style, bool own_class,
                HWND parent = nullptr);
    // The bare creation, for top-level windows: the style is taken as given.
    void create_window(const wchar_t* class_name, DWORD style, DWORD ex_style, HWND parent, const Rect& rect,
                       bool own_class, HMENU menu);
    // Font, text, hint: what every window takes from its widget once it exists.
    void initialize();
    // For a form, whose DPI is known only once its window exists; children take their parent's.
    void set_dpi(Dpi dpi) { dpi_ = dpi; }
    // What a peer draws or lays out at the window's DPI besides its font and place.
    virtual void dpi_changed() {}

    virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT default_message(UINT message, WPARAM wparam, LPARAM lparam);

    virtual Rect native_rect() const;
    virtual bool shown() const { return widget_.visible(); }
    // Whether Widget::text() is the window's own text (not for tab sheets, memos, grids).
    virtual bool mirrors_text() const { return true; }
    virtual void apply_font();

    NativePeer* parent_peer() const;
    HWND native_parent() const;
    HFONT font() const { return font_.get(); }
    // Sets the window text without reporting the change back as the user's.
    void set_window_text(const std::u16string& text);
    bool quiet() const { return quiet_ > 0; }
    // Whether the last WM_SETFOCUS of this window entered it, as focus_moved_to tells.
    bool focus_entered() const { return focus_entered_; }
    void invalidate();
    void fill_background(HDC dc);

    // While set, notifications of the window are our own doing.
    class Quiet {
      public:
        explicit Quiet(NativePeer& peer) : peer_(peer) { ++peer_.quiet_; }
        ~Quiet() { --peer_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

      private:
        NativePeer& peer_;
    };

  private:
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    bool route_from_child(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void forget_window();
    void apply_hint();

    Widget& widget_;
    Window window_;
    FontHandle font_;
    BrushHandle brush_;
    std::unique_ptr<Tooltip> tooltip_;
    Dpi dpi_;
    bool own_class_ = false;
    int quiet_ = 0;
    bool focus_entered_ = false;
};

// Registers one of our window classes once; the procedure is NativePeer::own_window_proc.
void register_own_class(const wchar_t* name, UINT style, const wchar_t* cursor);

// Creates the peer (and native window) of any widget but a form, inside its parent's peer.
std::unique_ptr<NativePeer> make_peer(Widget& widget);
std::unique_ptr<NativePeer> make_grid_peer(TAdvColumnGrid& grid);

// Children in the order their windows are created: by tab order, then as created. Tab navigation follows
// the windows' order.
std::vector<Widget*> in_tab_order(const Widget& widget);

// Gives every widget below `widget` that lacks one a peer, parents first.
void create_child_peers(Widget& widget);
// Takes the peers of `widget` and everything below it away, children first.
void destroy_peers(Widget& widget);

// An error inside a window procedure cannot travel through the system's frames: it is shown instead.
void report_current_exception() noexcept;

void init_common_controls();

}  // namespace movra::ui::win32
