#pragma once
// The information report window.
#include "core/report.h"
#include "widgets/controls.h"
#include "widgets/form.h"

namespace movra {

// A rich edit as the document the information report is written into and the install log saved from.
class RichEditDocument final : public ReportDocument {
  public:
    explicit RichEditDocument(ui::RichEdit& text) : text_(text) {}
    void clear() override { text_.clear(); }
    void set_tab_stops_points(std::vector<int> points) override {
        text_.set_tab_stops_points(std::move(points));
    }
    void append(std::u16string paragraph) override { text_.append(std::move(paragraph)); }
    std::string to_rtf() const override { return text_.to_rtf(); }

  private:
    ui::RichEdit& text_;
};

class TForm2 : public ui::Form {
  public:
    TForm2();
    ui::RichEdit RichEdit1{this, "RichEdit1"};
    RichEditDocument document{RichEdit1};
};

}  // namespace movra
