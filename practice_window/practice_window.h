#pragma once
// What the installer's and the editor's main windows share: the practice edits, the user grid, the save
// button and the start-up sequence, bound to the practice's rules in core/practice_model and the start-up's
// in core/startup. Each program's
// window places these controls in its own layout.
#include <cstddef>
#include <string>

#include "core/install_context.h"
#include "core/practice_files.h"
#include "core/practice_model.h"
#include "core/startup.h"
#include "widgets/application.h"
#include "widgets/controls.h"
#include "widgets/form.h"
#include "widgets/grid.h"

namespace movra {

// The user table as the grid shows it: its first rows, each cell as its text.
class UserGridCells final : public ui::GridCells {
  public:
    explicit UserGridCells(UserTable& table) : table_(table) {}
    std::size_t row_count() const override { return UserTable::shown_rows; }
    const std::u16string& text(std::size_t row, std::size_t column) const override {
        return table_.cell(row, column);
    }
    void set_text(std::size_t row, std::size_t column, std::u16string text) override {
        table_.set_cell(row, column, std::move(text));
    }

  private:
    UserTable& table_;
};

class PracticeWindow : public ui::Form, private PracticeNotices {
  public:
    // The dialogs are where the window asks and tells the user.
    PracticeWindow(std::string name, Platform& platform, ui::Dialogs& dialogs, ProgramKind kind);

    // The users, which AdvColumnGrid1 shows; declared before the grid, which reads them until it goes.
    UserTable users;

  private:
    UserGridCells user_cells_{users};

  public:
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
    void AdvColumnGrid1ClickCell(std::size_t row, std::size_t column);
    void AdvColumnGrid1DeleteCell(std::size_t row, std::size_t column);
    void Button2Click();

    void save_practice_data();
    void load_practice_data();

    PracticeRecord practice_record() const;

  protected:
    // Before the start-up sequence derives the context: what is switched off here stays off when deriving
    // fails part-way.
    virtual void context_starting() {}
    // After the context is derived and the host looked for; `found` says whether the host is installed.
    virtual void host_checked(bool /*found*/) {}

    Platform& platform_;
    ui::Dialogs& dialogs_;

  private:
    void tell(const std::u16string& message) override;
    void users_saved() override;
    void name_practice_edits();
    ui::Edit* practice_edit(PracticeField field);
    void set_banner(const std::u16string& caption, ui::Color color);

    ProgramKind kind_;
    PracticeRules rules_;
};

// The grid's columns, fonts and hint flags as both programs show them.
void configure_user_grid(ui::TAdvColumnGrid& grid);

}  // namespace movra
