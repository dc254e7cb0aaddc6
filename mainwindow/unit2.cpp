/*
 * Sets up a report window: Tahoma on both the form and its client-filling rich edit, which starts
 * with one title paragraph.
 */
#include "mainwindow/unit2.h"

namespace movra {

TForm2::TForm2() : ui::Form("Form2") {
    set_text(u"Koppelapplicatie Zorvex Movra          installatie informatie");
    set_font({u"Tahoma", -11, false, false});
    set_bounds({0, 0, 1361 + frame_width, 910 + frame_height});
    RichEdit1.set_font({u"Tahoma", -11, false, false});
    RichEdit1.set_align(ui::Align::client);
    RichEdit1.append(u"Koppelapplicatie Zorvex - Movra");
}

}  // namespace movra
