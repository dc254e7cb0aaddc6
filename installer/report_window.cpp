#include "installer/report_window.h"

namespace movra {

TForm2::TForm2() : ui::Form("Form2") {
    set_text(u"Koppelapplicatie Zorvex Movra          installatie informatie");
    set_font({u"Tahoma", -11, false, false});
    set_bounds({0, 0, 1361 + frame_width, 910 + frame_height});
    RichEdit1.set_font({u"Tahoma", ui::font_height_for_points(8), false, false, ui::charsets::ansi});
    RichEdit1.read_only = false;
    RichEdit1.word_wrap = true;
    RichEdit1.scroll_bars = ui::RichEdit::ScrollBars::none;
    RichEdit1.set_align(ui::Align::client);
    RichEdit1.append(u"Koppelapplicatie Zorvex - Movra");
}

}  // namespace movra
