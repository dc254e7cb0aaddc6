#pragma once
// The native side of the widgets: one peer per widget owns the widget's window, copies the widget's state
// into it on every sync() and reports what the user did through the widget's user_... calls.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/grid.h"
#include "widgets/win32/fonts.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {

// The tooltip window of one form: one tool for each of its widgets that has a hint. A single window per form
// rather than one per control: each window costs the window system a round of creation and upkeep.
class FormTooltips {
  public:
    FormTooltips(HWND form, Dpi dpi);
    // A tool is a control's window (`area` null), or a rectangle of `window` that a windowless widget
    // occupies, told apart by `id`.
    void add(HWND window, UINT_PTR id, const RECT* area, const std::u16string& text);
    void set_text(HWND window, UINT_PTR id, const std::u16string& text);
    void move(HWND window, UINT_PTR id, const RECT& area);
    void remove(HWND window, UINT_PTR id);
    // The width limit and the font, at the DPI of the form's window.
    void rescale(Dpi dpi);
    HWND window() const { return window_.get(); }

  private:
    TTTOOLINFOW tool(HWND window, UINT_PTR id, const RECT* area, std::wstring* text) const;
    // Declared before the window, so that the window goes first and never draws with a deleted font.
    FontHandle font_;
    Window window_;
};

class NativePeer : public Peer {
  public:
    ~NativePeer() override;
    NativePeer(const NativePeer&) = delete;
    NativePeer& operator=(const NativePeer&) = delete;

    // The peer of one of our windows, found without asking the window system: a window property would cost
    // a round trip to the Wine server on every message.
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
    // The user changed the system's colours or high contrast: what this peer and those below it keep of
    // the old colours goes.
    virtual void colors_changed();
    // A form hears of each control of its own that takes the focus; true when that control was not already
    // the form's active one (the focus returning from another window does not enter the control again).
    virtual bool focus_moved_to(HWND /*control*/) { return true; }

    // Notifications that the native parent receives from this peer's window and passes on.
    virtual void on_command(WORD /*code*/) {}
    virtual bool on_notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // Null: the control paints in the system's colours.
    virtual HBRUSH on_ctlcolor(HDC /*dc*/) { return nullptr; }
    // The answer of a control that paints in its widget's colours, as high contrast shows them.
    HBRUSH paint_in_widget_colors(HDC dc);

    // A peer without a window of its own, drawn by its parent's window.
    virtual bool windowless() const { return false; }
    // Whether the window draws and hit-tests windowless children (labels): panels, sheets and forms do.
    virtual bool hosts_drawn_children() const { return false; }

    // The window procedures of our own classes and of the subclassed system controls.
    static LRESULT CALLBACK own_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  protected:
    explicit NativePeer(Widget& widget);

    // What a window is made of, named at the call: create({.class_name = L"EDIT", .style = ES_LEFT}).
    struct CreateArgs {
        const wchar_t* class_name = nullptr;
        DWORD style = 0;
        DWORD ex_style = 0;
        // A class whose procedure is ours; otherwise a system control that gets subclassed.
        bool own_class = false;
        // Children go into their parent widget's native window unless this names another.
        HWND parent = nullptr;
    };
    // Creates the child window. A peer that mirrors the widget's text creates its window with it.
    void create(const CreateArgs& args);
    // The bare creation, for top-level windows: the style is taken as given, the parent is the owner.
    void create_window(const CreateArgs& args, const Rect& rect, HMENU menu);
    // Font and hint: what every window takes from its widget once it exists.
    void initialize();
    // For a form, whose DPI is known only once its window exists; children take their parent's.
    void set_dpi(Dpi dpi) { dpi_ = dpi; }
    // What a peer draws or lays out at the window's DPI besides its font and place.
    virtual void dpi_changed() {}

    virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT default_message(UINT message, WPARAM wparam, LPARAM lparam);
    // A screen reader's WM_GETOBJECT: the answer, or nullopt for the window's own. By default the client
    // object of a widget with a label or a hint carries them as name and description.
    virtual std::optional<LRESULT> accessible_object(WPARAM wparam, LPARAM object);

    virtual Rect native_rect() const;
    virtual bool shown() const { return widget_.visible(); }
    // Whether Widget::text() is the window's own text (not for tab sheets, memos, grids).
    virtual bool mirrors_text() const { return true; }
    // Takes the shared font for the widget's font at the window's DPI and hands it to the window.
    virtual void apply_font();
    void apply_hint();
    // What the tooltip shows: the widget's hint, or what the mouse rests on inside it.
    virtual std::u16string hint_text() const { return widget_.hint(); }
    // The tooltip tool of this peer: its window, or for a windowless peer a rectangle of its parent's.
    virtual HWND tool_window() const { return GetParent(hwnd()); }
    virtual UINT_PTR tool_id() const { return reinterpret_cast<UINT_PTR>(hwnd()); }
    virtual const RECT* tool_area() const { return nullptr; }
    // After a windowless peer's rectangle moved.
    void update_tool_area();
    // The tooltips of the form this peer is in; null when it has none yet and `create` is false.
    FormTooltips* form_tooltips(bool create);

    // Draws the windowless children that lie in `area`, over what the window has drawn itself.
    void paint_drawn_children(HDC dc, const RECT& area);
    // A click of the window's own area that lands on a windowless child is that child's.
    bool click_drawn_child(POINT point);

    NativePeer* parent_peer() const;
    HWND native_parent() const;
    HFONT font() const { return font_; }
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
    void remove_tool();
    void relay_to_tooltips(UINT message, WPARAM wparam, LPARAM lparam);
    // Takes the peer off its window before the window goes, so that what the destruction sends reaches no
    // peer.
    void unhook();

    Widget& widget_;
    Window window_;
    // The system control's own procedure, under ours.
    WNDPROC control_proc_ = nullptr;
    // Shared, owned by the font cache.
    HFONT font_ = nullptr;
    BrushHandle brush_;
    // Only a form's peer has them.
    std::unique_ptr<FormTooltips> tooltips_;
    Dpi dpi_;
    bool own_class_ = false;
    bool has_tool_ = false;
    // While set, a new font is handed over without a repaint: the window has not been drawn yet.
    bool initializing_ = false;
    int quiet_ = 0;
    bool focus_entered_ = false;
};

// A peer that its parent's window draws: a label, as in the VCL, where a label is a graphic control
// without a window. Each window costs the window system creation, painting and upkeep; a form full of
// labels starts measurably faster without their windows.
class DrawnPeer : public NativePeer {
  public:
    bool windowless() const override { return true; }
    // Where it is drawn, in its parent window's client coordinates; empty while hidden.
    virtual RECT area() const = 0;
    virtual void paint(HDC dc) = 0;
    virtual void click() = 0;
    HWND host() const { return host_; }
    HFONT drawn_font() const { return font(); }

  protected:
    // Takes the parent's window and DPI; the parent must be a window that draws its drawn children.
    explicit DrawnPeer(Widget& widget);

    HWND tool_window() const override { return host_; }
    UINT_PTR tool_id() const override { return reinterpret_cast<UINT_PTR>(this); }

  private:
    HWND host_;  // not owned: the parent peer's window
};

// While one is open, windows move without repainting, and closing the outermost one with flush() then
// repaints each form that had windows move, once. A relayout moves the windows one by one, and Wine repaints
// at once what each single move uncovered and every frame it touched. A batch left by an exception closes
// without repainting: the error is already on its way, and the next relayout repaints.
class LayoutBatch {
  public:
    LayoutBatch();
    ~LayoutBatch();
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

    // Closes the batch; the outermost repaints the forms whose windows moved, and throws if it cannot.
    void flush();

    static bool active();
    // The form of a window that moved without repainting.
    static void moved(HWND window);

  private:
    // Closes the batch; the forms to repaint when it was the outermost.
    std::vector<HWND> close();

    bool open_ = true;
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
