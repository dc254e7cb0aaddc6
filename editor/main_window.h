/*
 * Declares the editor's main window: one panel on the first tab sheet, holding the practice and
 * user labels, each built with its parent, name, caption and two coordinates.
 */
#pragma once
// The practice-data editor's main window: the installer's practice fields, user table and save, without
// the installer.
#include "practice_window/practice_window.h"

namespace movra::editor {

class TForm1 : public PracticeWindow {
  public:
    TForm1(Platform& platform, ui::Dialogs& dialogs);

    // Declared before the labels on purpose: members are built in declaration order, and every
    // label takes &Panel5 as its parent.
    ui::Panel Panel5{&TabSheet1, "Panel5"};

    ui::Label Label14{&Panel5, "Label14", u"Praktijk", 10, 23};
    ui::Label Label6{&Panel5, "Label6", u"Praktijknaam", 84, 26};
    ui::Label Label7{&Panel5, "Label7", u"Praktijkadres", 84, 53};
    ui::Label Label8{&Panel5, "Label8", u"Postcode", 100, 80};
    ui::Label Label9{&Panel5, "Label9", u"Plaats", 116, 107};
    ui::Label Label10{&Panel5, "Label10", u"Praktijkemail", 86, 134};
    ui::Label Label11{&Panel5, "Label11", u"Telefoon", 103, 161};
    // The heading over the user grid, matching the grid's accessible name; the three captions
    // after it head the grid's columns.
    ui::Label Label15{&Panel5, "Label15", u"Therapeut", 10, 226};
    ui::Label Label13{&Panel5, "Label13", u"Zorvex gebruiker", 185, 223};
    ui::Label Label16{&Panel5, "Label16", u"Wachtwoord", 289, 223};
    ui::Label Label1{&Panel5, "Label1", u"Movra gebruiker sleutel", 369, 223};
};

}  // namespace movra::editor
