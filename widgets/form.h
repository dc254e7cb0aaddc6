#pragma once
// A top-level window.
#include "widgets/widget.h"

namespace movra::ui {

enum class WindowKind { main, tool };

class Form : public Widget {
  public:
    explicit Form(std::string name);
    ~Form() override;

    // Outer size of the window, as the layout gives it; the client area is what children use.
    Rect client_rect() const override { return {0, 0, client_width_, client_height_}; }
    int client_width() const { return client_width_; }
    int client_height() const { return client_height_; }
    int min_width() const { return min_width_; }
    int min_height() const { return min_height_; }
    // The content's own extent: smaller windows scroll.
    int content_width() const { return content_width_; }
    int content_height() const { return content_height_; }
    void set_content_size(int width, int height);
    bool centered = true;
    // The button that Enter presses when the focus is on no push button, as in a dialog; none when null.
    Widget* default_button = nullptr;

    // Frame and caption of a sizable window at 96 DPI, until the window system reports the real client size.
    static constexpr int frame_width = 16, frame_height = 39;
    // Outer size; the client area follows.
    void set_bounds(Rect bounds) override;

    void set_min_size(int width, int height);
    void set_client_size(int width, int height);

    void show();
    void hide();
    // The frame's close button: the main form ends the program, others hide.
    void user_close();

    Event<> OnCreate;
    Event<> OnActivate;

    // From Application::activate: the first activation and every return from another form raise
    // OnActivate; a closing dialog or another program does not.
    void activated(Form* previous);
    bool was_activated() const { return was_activated_; }

  private:
    int client_width_ = 0, client_height_ = 0;
    int min_width_ = 0, min_height_ = 0;
    int content_width_ = 0, content_height_ = 0;
    bool was_activated_ = false;
};

}  // namespace movra::ui
