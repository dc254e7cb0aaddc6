/*
 * Builds the editor's main window on the shared practice window: it sets the title and size, then
 * places the practice edits, the user grid and the save button on one panel that fills the client
 * area. OnCreate fires only once every control is placed and wired.
 */
#include "editor/main_window.h"

namespace movra::editor {

TForm1::TForm1(Platform& platform, ui::Dialogs& dialogs)
    : PracticeWindow("Form1", platform, dialogs, ProgramKind::editor) {
    set_text(u"Movra Praktijkgegevens  v1.0a");
    set_bounds({0, 0, 833, 615});
    // The client area is given as a 758 by 815 outer size with the frame subtracted.
    set_content_size(758 - frame_width, 815 - frame_height);
    Panel5.set_align(ui::Align::client);

    const ui::Font heading{.name = u"MS Sans Serif", .height = -13, .bold = true};
    Label14.set_font(heading);
    Label15.set_font(heading);

    struct Placed {
        ui::Edit& edit;
        int top, width, tab_order;
    };
    // Tab order does not follow the order from top to bottom: the address comes after the phone
    // number, and the grid and button take 7 and 5.
    const Placed edits[] = {{ed_praktijknaam, 23, 573, 0}, {ed_adres, 50, 573, 6},
                            {ed_postcode, 77, 70, 1},      {ed_plaats, 104, 573, 2},
                            {ed_email, 131, 573, 3},       {ed_telefoon, 158, 134, 4},
                            {ed_databasenaam, 185, 134, 8}};
    for (const auto& [edit, top, width, order] : edits) {
        edit.set_parent(&Panel5);
        edit.set_bounds({156, top, width, 21});
        edit.set_tab_order(order);
    }
    // Only the database-name edit is wired here, and a change to it goes through the same handler
    // as a change of the practice name.
    ed_databasenaam.OnChange = [this] { ed_praktijknaamChange(); };

    AdvColumnGrid1.set_parent(&Panel5);
    AdvColumnGrid1.set_bounds({156, 242, 573, 193});
    AdvColumnGrid1.set_tab_order(7);
    Button2.set_parent(&Panel5);
    Button2.set_bounds({408, 449, 321, 26});
    Button2.set_tab_order(5);
    AdvColumnGrid1.accessible_name = u"Therapeut";

    // Fired last, so that handlers see every control already placed and wired.
    OnCreate.fire();
}

}  // namespace movra::editor
