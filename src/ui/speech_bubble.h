// FrmMbox: the speech bubble with the game's texts, the "Click!" prompt and the power gauge.
#pragma once

#include "toolkit/forms.h"
#include "ui/game_window.h"

class FrmMboxForm : public GameWindow {
 public:
  FrmMboxForm();
  // Stacking order, topmost first.
  tk::Image Image1{*this, "Image1"};
  tk::Label Label2{*this, "Label2"};
  tk::Label Label1{*this, "Label1"};
};

extern tk::FormRef<FrmMboxForm> FrmMbox;
