/*
 * Declares the installer's main window on top of PracticeWindow. It adds a Help button, three
 * panels separated by two splitters on TabSheet1, captioned labels, and the install section's
 * folder edit and install button. Click and enter handlers are declared here; inserttoregbtnClick
 * runs the install itself. The report and progress windows are only referenced, never owned. They
 * must be handed in through set_windows before any handler that uses them runs.
 */
#pragma once
// The installer's main window: practice details, users, and the install section.
#include "installer/progress_window.h"
#include "installer/report_window.h"
#include "practice_window/practice_window.h"

namespace movra {

// What the Help button opens.
inline constexpr std::u16string_view help_page = u"https://www.movra.nl/help/koppelapplicatie-zorvex/";

class TForm1 : public PracticeWindow {
  public:
    TForm1(Platform& platform, ui::Dialogs& dialogs);

    ui::Button Button1{&Panel1, "Button1"};

    // These are declared before the labels and controls that name them as parent, because members
    // are built in declaration order and each child takes its panel's address when it is
    // constructed.
    ui::Panel Panel6{&TabSheet1, "Panel6"};
    ui::Splitter Splitter1{&TabSheet1, "Splitter1"};
    ui::Panel Panel2{&TabSheet1, "Panel2"};
    ui::Splitter Splitter2{&TabSheet1, "Splitter2"};
    ui::Panel Panel3{&TabSheet1, "Panel3"};

    ui::Label Label14{&Panel6, "Label14", u"Praktijk", 16, 8};
    ui::Label Label6{&Panel6, "Label6", u"Praktijknaam", 48, 33};
    ui::Label Label7{&Panel6, "Label7", u"Praktijkadres", 48, 60};
    ui::Label Label8{&Panel6, "Label8", u"Postcode", 48, 87};
    ui::Label Label9{&Panel6, "Label9", u"Plaats", 48, 114};
    ui::Label Label10{&Panel6, "Label10", u"Praktijkemail", 48, 141};
    ui::Label Label11{&Panel6, "Label11", u"Telefoon", 48, 168};

    ui::Label Label15{&Panel3, "Label15", u"Gebruikergegevens", 16, 8};
    ui::Label Label13{&Panel3, "Label13", u"Zorvex gebruiker", 184, 30};
    ui::Label Label16{&Panel3, "Label16", u"Wachtwoord", 291, 30};
    ui::Label Label1{&Panel3, "Label1", u"Movra gebruiker sleutel", 373, 30};
    ui::StaticText StaticText2{&Panel3, "StaticText2"};

    ui::Label Label12{&Panel2, "Label12", u"Installatie Zorvex - Movra koppeling", 16, 8};
    ui::StaticText StaticText1{&Panel2, "StaticText1"};
    ui::Label Label2{&Panel2, "Label2", u"installatie locatie", 64, 43};
    ui::Edit ed_progmap{&Panel2, "ed_progmap"};
    ui::Label Label3{&Panel2, "Label3", u"Zorvex database", 64, 70};
    ui::Button inserttoregbtn{&Panel2, "inserttoregbtn"};

    // The report and progress windows, created after this one at program start.
    void set_windows(TForm2& report, TForm3& progress);

    void ed_praktijknaamEnter();
    void Button1Click();
    void StaticText1Click();
    void ed_progmapClick();
    void ed_databasenaamClick();
    void inserttoregbtnClick();  // runs the install (install_action.cpp)
    void build_info_report();

  protected:
    // This is the hook PracticeWindow calls when it starts its context. Each time it runs, the
    // install button is disabled.
    void context_starting() override { inserttoregbtn.set_enabled(false); }
    void host_checked(bool found) override;

  private:
    void set_keyboard_order();

    // These are non-owning pointers and stay null until set_windows; handlers that reach the
    // report or progress window need that call first.
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
};

}  // namespace movra
