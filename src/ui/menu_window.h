// frmMenu: the hidden holder of the popup menu mpop. Unloading it is the shutdown.
#pragma once

#include <array>

#include "toolkit/forms.h"

class FrmMenuForm : public tk::Form {
 public:
  FrmMenuForm();
  void Form_QueryUnload(int& cancel, int unloadMode) override;

  tk::MenuItem mpop{"mpop", "mpop"};
  tk::MenuItem mh{"mh", "ハイスコア"};
  std::array<tk::MenuItem, 5> mhiscore{
      tk::MenuItem{"mhiscore", "", 0}, tk::MenuItem{"mhiscore", "", 1},
      tk::MenuItem{"mhiscore", "", 2}, tk::MenuItem{"mhiscore", "", 3},
      tk::MenuItem{"mhiscore", "", 4}};
  tk::MenuItem sep003{"sep003", "-"};
  tk::MenuItem mver{"mver", "バージョン情報"};
  tk::MenuItem sep00{"sep00", "-"};
  tk::MenuItem mend{"mend", "終了"};
};

extern tk::FormRef<FrmMenuForm> frmMenu;
