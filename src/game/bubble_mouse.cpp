#include "game/bubble_mouse.h"

#include "game/FrmBase.h"
#include "ui/FrmMbox.h"
#include "ui/frmMenu.h"

void Label1_MouseDown(tk::MouseButton button) {
  FrmBase->Timer1.setEnabled(false);
  if (button == tk::MouseButton::Right) {
    FrmMbox->popupMenu(frmMenu->mpop);
  } else if (Mode == "wait0") {
    Mode = "wait1";
  } else if (Mode == "waits") {
    Mode = "wait";
  }
  FrmBase->Timer1.setEnabled(true);
}
