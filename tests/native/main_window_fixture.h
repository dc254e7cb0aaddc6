#pragma once
// The installer's windows on an in-memory machine where the host is installed and the host database
// folder holds five database files.
#include <gtest/gtest.h>

#include <optional>

#include "installer/main_window.h"
#include "installer/progress_window.h"
#include "installer/report_window.h"
#include "platform/fake/fake_platform.h"
#include "tests/doubles/recording_dialogs.h"

namespace movra {

using Messages = std::vector<std::u16string>;

inline constexpr std::u16string_view host_key = u"Software\\Halvern\\ZorVEX\\";
inline constexpr std::u16string_view program_folder = u"C:\\Program Files (x86)\\movra\\";

class MainWindowTest : public ::testing::Test, protected FakePlatform {
  protected:
    ui::RecordingDialogs dialogs;
    ui::Application application{dialogs};
    std::optional<TForm1> form;
    std::optional<TForm2> report;
    std::optional<TForm3> progress;

    MainWindowTest() {
        random.seed(3);
        register_program_files();
        registry.add_key(RegRoot::current_user, host_key);
        files.add_folder(u"C:\\Program Files (x86)");
        add_host_database();
        // The running installer is a file too: the install copies it into the program folder.
        files.add_file(system.program, "installer");
    }

    // Program start: the three windows, then the message loop shows the main window.
    void start() {
        form.emplace(platform, dialogs);
        report.emplace();
        progress.emplace();
        form->set_windows(*report, *progress);
        application.run();
    }
    void save_files(const PracticeRecord& record, std::vector<std::u16string> names) {
        InstallContext context;
        set_install_context(context, platform, ProgramKind::installer);
        UserTable table;
        for (std::size_t row = 0; row < names.size(); ++row)
            table.set_cell(row, col_name, names[row]);
        save_practice_files(platform, context, record, table);
    }
    void type_users(std::vector<std::u16string> names) {
        for (std::size_t row = 0; row < names.size(); ++row)
            form->AdvColumnGrid1.user_edit_cell(row, col_name, names[row]);
    }
    std::u16string cell(std::size_t row, std::size_t column) {
        return form->AdvColumnGrid1.cell(row, column);
    }
    bool saved() {
        return files.file_exists(form->context.usersfile) || files.file_exists(form->context.inifile);
    }
};

}  // namespace movra
