#pragma once
// The installation progress window.
#include "widgets/controls.h"
#include "widgets/form.h"

namespace movra {

class TForm3 : public ui::Form {
  public:
    TForm3();
    ui::Memo Memo1{this, "Memo1"};
    ui::Button Button1{this, "Button1"};

    void Button1Click();
};

}  // namespace movra
