#pragma once
// The controls the windows are built from. The caption or text of each is Widget::text().
#include <string>
#include <vector>

#include "widgets/widget.h"

namespace movra::ui {

class Panel : public Widget {
  public:
    using Widget::Widget;
    // The caption is drawn left-aligned when set.
    bool caption_left() const { return caption_left_; }
    void set_caption_left(bool left);
    // A new caption is news a screen reader reads out at once (a banner that a check sets).
    bool announces_caption() const { return announces_caption_; }
    void set_announces_caption(bool announces) { announces_caption_ = announces; }

  private:
    bool caption_left_ = false;
    bool announces_caption_ = false;
};

class Label : public Widget {
  public:
    Label(Widget* parent, std::string name, std::u16string caption, int left, int top);
};

class Button : public Widget {
  public:
    using Widget::Widget;
};

// A framed, clickable static text ("i", "?").
class StaticText : public Widget {
  public:
    using Widget::Widget;
};

class StatusBar : public Widget {
  public:
    using Widget::Widget;
};

class Edit : public Widget {
  public:
    // White, as text fields are.
    Edit(Widget* parent, std::string name);

    bool read_only() const { return read_only_; }
    void set_read_only(bool read_only);
    bool password() const { return password_; }
    void set_password(bool password);

    // A change of text, by the program or the user, raises OnChange only when the text differs.
    void set_text(std::u16string text);

    Event<> OnChange;
    Event<> OnEnter;

    // What the native edit reports, or what a test does as the user.
    void user_type(std::u16string text);  // the whole new text
    void user_focus();

    // A read-only edit with a click handler is a chooser field: Enter, Space, F4 and Alt+Down open its
    // chooser as a click does, so that a keyboard user reaches it too.
    bool is_chooser() const { return read_only_ && static_cast<bool>(OnClick); }
    void user_chooser_key();

  private:
    bool read_only_ = false;
    bool password_ = false;
};

class TabSheet : public Widget {
  public:
    using Widget::Widget;
};

class PageControl : public Widget {
  public:
    using Widget::Widget;
    static constexpr int tab_height = 24;
    Rect client_rect() const override;
};

// Moves the border between the control before it and the one after it in its parent.
class Splitter : public Widget {
  public:
    using Widget::Widget;
    // Drag by `delta` pixels: the neighbour on the splitter's aligned side grows or shrinks.
    void user_drag(int delta);
    int min_size = 30;
};

class Memo : public Widget {
  public:
    Memo(Widget* parent, std::string name);  // white
    const std::vector<std::u16string>& lines() const { return lines_; }
    void clear();
    void append(std::u16string line);

  private:
    std::vector<std::u16string> lines_;
};

// Paragraphs with shared tab stops, saved as Rich Text Format.
class RichEdit : public Widget {
  public:
    RichEdit(Widget* parent, std::string name);  // white

    enum class ScrollBars { none, vertical, both };
    // How the box behaves for the user, read when its window is made: as a rich edit comes, the user can
    // type in it, lines wrap at its edge and no scroll bars show.
    bool read_only = false;
    bool word_wrap = true;
    ScrollBars scroll_bars = ScrollBars::none;
    const std::vector<std::u16string>& paragraphs() const { return paragraphs_; }
    const std::vector<int>& tab_stops_points() const { return tab_stops_; }
    void clear();
    void set_tab_stops_points(std::vector<int> points);
    void append(std::u16string paragraph);
    // The whole content as an RTF document: font table, the tab stops in twips, one \par per paragraph.
    std::string to_rtf() const;

    // The user changed the text; paragraphs end at line breaks (CR LF, CR or LF).
    void user_edit(const std::u16string& text);

  private:
    std::vector<std::u16string> paragraphs_;
    std::vector<int> tab_stops_;
};

}  // namespace movra::ui
