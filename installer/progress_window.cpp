/*
 * Builds the install-log window: a memo docked along the top and a close button that ends the
 * whole application, not only this window.
 */
#include "installer/progress_window.h"

#include "widgets/application.h"

namespace movra {

TForm3::TForm3() : ui::Form("Form3") {
    set_text(u"installatielog");
    set_bounds({0, 0, 367 + frame_width, 333 + frame_height});
    Memo1.set_bounds({0, 0, 367, 257});
    Memo1.set_align(ui::Align::top);
    Button1.set_text(u"Afsluiten");
    Button1.set_bounds({112, 277, 153, 25});
    Button1.OnClick = [this] { Button1Click(); };
}

void TForm3::Button1Click() {
    ui::Application::instance().terminate();
}

}  // namespace movra
