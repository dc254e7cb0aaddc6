#pragma once
// What the installer's and the editor's main windows share: the practice edits, the user grid with its
// rules, the save action and the start-up sequence. Each program's window places these controls in its
// own layout and fills in the few places where the two differ.
#include <cstddef>
#include <string>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "widgets/application.h"
#include "widgets/controls.h"
#include "widgets/form.h"
#include "widgets/grid.h"

namespace movra {

class PracticeWindow : public ui::Form {
  public:
    // The dialogs are where the window asks and tells the user.
    PracticeWindow(std::string name, Platform& platform, ui::Dialogs& dialogs, ProgramKind kind);

    ui::Panel Panel1{this, "Panel1"};
    ui::Panel Panel4{&Panel1, "Panel4"};
    ui::StatusBar StatusBar1{this, "StatusBar1"};
    ui::PageControl PageControl1{this, "PageControl1"};
    ui::TabSheet TabSheet1{&PageControl1, "TabSheet1"};

    ui::Edit ed_praktijknaam{nullptr, "ed_praktijknaam"};
    ui::Edit ed_adres{nullptr, "ed_adres"};
    ui::Edit ed_postcode{nullptr, "ed_postcode"};
    ui::Edit ed_plaats{nullptr, "ed_plaats"};
    ui::Edit ed_email{nullptr, "ed_email"};
    ui::Edit ed_telefoon{nullptr, "ed_telefoon"};
    ui::Edit ed_databasenaam{nullptr, "ed_databasenaam"};
    ui::TAdvColumnGrid AdvColumnGrid1{nullptr, "AdvColumnGrid1"};
    ui::Button Button2{nullptr, "Button2"};

    InstallContext context;
    bool run_ok = false;

    void FormCreate();
    void FormActivate();
    void ed_praktijknaamChange();
    void AdvColumnGrid1CellsChanged();
    virtual void AdvColumnGrid1ClickCell(std::size_t row, std::size_t column);
    void Button2Click();

    void save_practice_data();
    bool check_unique_accounts();
    std::size_t count_database_files(const std::u16string& folder);
    // Empty when every practice field can be written as it stands.
    std::u16string unstorable_fields_message();
    void new_user_key(std::size_t row);
    void mark_user_rows();
    void load_practice_data();

    PracticeRecord practice_record() const;

  protected:
    // Moves `row`'s marked successors up over it; returns the row where the walk stopped.
    std::size_t shift_marked_rows_up(std::size_t row);

    // The differences between the two programs.
    virtual std::u16string admin_message() const = 0;
    // Before the start-up sequence derives the context: what is switched off here stays off when deriving
    // fails part-way.
    virtual void context_starting() {}
    // After the context is derived and the host looked for; `found` says whether the host is installed.
    virtual void host_checked(bool /*found*/) {}
    // `row` shares its name with `others` other rows. Told once per row rather than once per pair, so that a
    // window that reports nothing per pair stays linear in the number of users.
    virtual void report_duplicate(std::size_t row, std::size_t others) = 0;
    virtual std::u16string duplicates_refusal() const = 0;

    Platform& platform_;
    ui::Dialogs& dialogs_;

  private:
    void name_practice_edits();
    ui::Edit* practice_edit(PracticeField field);
    void set_banner(const std::u16string& caption, ui::Color color);

    ProgramKind kind_;
};

// The grid's columns, fonts and hint flags as both programs show them.
void configure_user_grid(ui::TAdvColumnGrid& grid);

}  // namespace movra
