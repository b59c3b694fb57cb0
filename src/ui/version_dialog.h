// frm_Version: the version dialog, shown modally and unloaded whenever it closes.
#pragma once

#include "toolkit/forms.h"

class FrmVersionForm : public tk::Form {
 public:
  FrmVersionForm();
  // Stacking order, topmost first.
  tk::CommandButton Command1{*this, "Command1"};
  tk::Label Label3{*this, "Label3"};
  tk::Label Label2_1{*this, "Label2", 1};
  tk::Line Line1_2;
  tk::Line Line1_3;
  tk::Line Line1_4;
  tk::Label Label1{*this, "Label1"};
  tk::Image Image1{*this, "Image1"};
};

extern tk::FormRef<FrmVersionForm> frm_Version;
