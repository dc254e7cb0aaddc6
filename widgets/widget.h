#pragma once
// Our controls. Each keeps its whole state in plain fields; a native window, when one exists, is told of
// every change through its peer and reports what the user did through the `user_...` calls, which tests
// of the headless build make directly. Getters never ask a native window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace movra::ui {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color black{0, 0, 0};
inline constexpr Color white{255, 255, 255};
inline constexpr Color button_face{240, 240, 240};
inline constexpr Color window{255, 255, 255};
inline constexpr Color teal{0, 128, 128};
inline constexpr Color green{0, 128, 0};
inline constexpr Color red{255, 0, 0};
inline constexpr Color navy{0, 0, 128};
inline constexpr Color grey{128, 128, 128};
}  // namespace colors

// Character sets as Windows numbers them.
namespace charsets {
inline constexpr std::uint8_t ansi = 0;             // ANSI_CHARSET
inline constexpr std::uint8_t default_charset = 1;  // DEFAULT_CHARSET: the system's
}  // namespace charsets

struct Font {
    std::u16string name = u"MS Sans Serif";
    int height = -11;  // negative: character height in pixels at 96 DPI, as Windows fonts are given
    bool bold = false;
    bool italic = false;
    std::uint8_t charset = charsets::default_charset;
    bool operator==(const Font&) const = default;
};

// Points at 96 DPI to a Windows font height.
constexpr int font_height_for_points(int points) {
    return -(points * 96 + 36) / 72;
}

enum class Align { none, top, bottom, left, right, client };

// What changed, so that a peer copies only that to its native window.
enum class Property {
    text,
    enabled,
    visible,
    bounds,
    min_size,
    content_size,
    color,
    font,
    hint,
    read_only,
    password,
    content,
    columns,
    current,
    caption_color,
    caption_alignment
};

class Widget;

class Peer {
  public:
    virtual ~Peer() = default;
    virtual void sync(Property what) = 0;
};

// An event: handlers run through the application's error guard, so an exception becomes a message box
// and the program goes on.
template <typename... Args>
class Event {
  public:
    void operator=(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
    explicit operator bool() const { return static_cast<bool>(handler_); }
    void fire(Args... args) const;

  private:
    std::function<void(Args...)> handler_;
};

void run_guarded(const std::function<void()>& action);

template <typename... Args>
void Event<Args...>::fire(Args... args) const {
    if (handler_)
        run_guarded([&] { handler_(args...); });
}

class Widget {
  public:
    Widget(Widget* parent, std::string name);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& name() const { return name_; }
    Widget* parent() const { return parent_; }
    // Moves the widget into another parent. A widget whose font was never set takes the new parent's, as a
    // window designer's ParentFont does; a font set on the widget itself stays.
    void set_parent(Widget* parent);
    const std::vector<Widget*>& children() const { return children_; }

    const Rect& bounds() const { return bounds_; }
    virtual void set_bounds(Rect bounds);
    Align align() const { return align_; }
    void set_align(Align align);
    // The area children are laid out in, relative to this widget.
    virtual Rect client_rect() const { return {0, 0, bounds_.width, bounds_.height}; }

    const std::u16string& text() const { return text_; }
    void set_text(std::u16string text);
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    const Color& color() const { return color_; }
    void set_color(Color color);
    const Color& font_color() const { return font_color_; }
    void set_font_color(Color color);
    const Font& font() const { return font_; }
    // Sets the widget's own font, which from then on no longer follows its parent's.
    void set_font(Font font);
    // True until set_font: the font is the parent's, and follows it.
    bool parent_font() const { return parent_font_; }
    const std::u16string& hint() const { return hint_; }
    void set_hint(std::u16string hint);
    // Keeps a non-aligned widget this many pixels from its parent's right edge when the parent resizes;
    // negative: not anchored.
    int anchor_right() const { return anchor_right_; }
    void set_anchor_right(int distance);

    int tab_order() const { return tab_order_; }
    void set_tab_order(int order) { tab_order_ = order; }

    // Enabled here and in every parent: what the user can reach.
    bool usable() const;

    Peer* peer() const { return peer_.get(); }
    void attach_peer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
    void detach_peer() { peer_.reset(); }

    // Places aligned children inside client_rect(), as the window system's alignment rules do: top and
    // bottom ones stack from the edges in creation order, then left and right ones, then the client one.
    void realign();

    Event<> OnClick;
    void user_click();

    // What a screen reader announces for the widget: the caption of the label that stands for it. Empty
    // for widgets whose own text names them. The hint is its description.
    std::u16string accessible_name;

  protected:
    // Gives the widget and every child that follows it the font of its parent.
    void take_parent_font();
    void changed(Property what) {
        if (peer_)
            peer_->sync(what);
    }
    // For text changes that must not echo back into the native window that reported them.
    void set_text_quietly(std::u16string text) { text_ = std::move(text); }

  private:
    std::string name_;
    Widget* parent_;
    std::vector<Widget*> children_;
    Rect bounds_;
    Align align_ = Align::none;
    std::u16string text_;
    bool enabled_ = true;
    bool visible_ = true;
    Color color_ = colors::button_face;
    Color font_color_ = colors::black;
    Font font_;
    bool parent_font_ = true;
    std::u16string hint_;
    int tab_order_ = -1;
    int anchor_right_ = -1;
    std::unique_ptr<Peer> peer_;
};

}  // namespace movra::ui
