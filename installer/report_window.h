#pragma once
// The information report window.
#include "widgets/controls.h"
#include "widgets/form.h"

namespace movra {

class TForm2 : public ui::Form {
  public:
    TForm2();
    ui::RichEdit RichEdit1{this, "RichEdit1"};
};

}  // namespace movra
