// The windows without controls: the two boards and frmCom.
#pragma once

#include "toolkit/forms.h"
#include "ui/game_window.h"

class FrmDispForm : public GameWindow {
 public:
  FrmDispForm();
};

class FrmPowForm : public GameWindow {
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
