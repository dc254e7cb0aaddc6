/*
 * Sets up the report window: Tahoma text and an editable, word-wrapping rich edit without scroll
 * bars that fills the client area. It starts with one title paragraph.
 */
#include "installer/report_window.h"

namespace movra {

TForm2::TForm2() : ui::Form("Form2") {
    set_text(u"Koppelapplicatie Zorvex Movra          installatie informatie");
    set_font({.name = u"Tahoma", .height = -11});
    set_bounds({0, 0, 1361 + frame_width, 910 + frame_height});
    RichEdit1.set_font(
        {.name = u"Tahoma", .height = ui::font_height_for_points(8), .charset = ui::charsets::ansi});
    RichEdit1.read_only = false;
    RichEdit1.word_wrap = true;
    RichEdit1.scroll_bars = ui::RichEdit::ScrollBars::none;
    RichEdit1.set_align(ui::Align::client);
    RichEdit1.append(u"Koppelapplicatie Zorvex - Movra");
}

}  // namespace movra
