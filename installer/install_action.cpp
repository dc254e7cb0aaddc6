// The install button: runs the install, with its progress in the progress window, its questions as boxes
// and its report in the report window.
#include "core/install.h"
#include "installer/main_window.h"
#include "widgets/application.h"

namespace movra {
namespace {

class ProgressLines final : public InstallProgress {
  public:
    ProgressLines(ui::Memo& lines, ui::Button& install) : lines_(lines), install_(install) {}
    void line(std::u16string text) override { lines_.append(std::move(text)); }
    void all_files_placed() override { install_.set_text(u"Koppelapplicatie is geinstalleerd"); }

  private:
    ui::Memo& lines_;
    ui::Button& install_;
};

class InstallBoxes final : public InstallQuestions {
  public:
    explicit InstallBoxes(ui::Dialogs& dialogs) : dialogs_(dialogs) {}
    void host_missing(const std::u16string& message) override {
        dialogs_.message_dialog(message, ui::DialogIcon::information,
                                {ui::DialogButton::ok, ui::DialogButton::cancel});
    }
    void registration_refused(const std::u16string& message) override {
        dialogs_.message_dialog(message, ui::DialogIcon::error,
                                {ui::DialogButton::ok, ui::DialogButton::cancel});
    }

  private:
    ui::Dialogs& dialogs_;
};

}  // namespace

void TForm1::inserttoregbtnClick() {
    Form3->show();
    Form3->Memo1.clear();
    ProgressLines progress{Form3->Memo1, inserttoregbtn};
    InstallBoxes questions{dialogs_};
    const PracticeRecord practice = practice_record();
    const InstallResult result = install_link_application({.platform = platform_,
                                                           .context = context,
                                                           .practice = practice,
                                                           .users = users,
                                                           .progress = progress,
                                                           .questions = questions,
                                                           .report = Form2->document});
    if (result.terminate())
        ui::Application::instance().terminate();
}

}  // namespace movra
