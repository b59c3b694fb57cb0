// The windows without controls: the two boards and frmCom.
#pragma once

#include "toolkit/forms.h"

class FrmDispForm : public tk::Form {
 public:
  FrmDispForm();
};

class FrmPowForm : public tk::Form {
 public:
  FrmPowForm();
};

class FrmComForm : public tk::Form {
 public:
  FrmComForm();
};

extern tk::FormRef<FrmDispForm> FrmDisp;
extern tk::FormRef<FrmPowForm> frmPow;
extern tk::FormRef<FrmComForm> frmCom;
