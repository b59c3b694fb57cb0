/*
 * Turns a press into the popup menu or a step of Mode, with Timer1 disabled meanwhile.
 */
#include "game/bubble_mouse.h"

#include "game/game_controller.h"
#include "ui/menu_window.h"
#include "ui/speech_bubble.h"

void Label1_MouseDown(tk::MouseButton button) {
  FrmBase->Timer1.setEnabled(false);
  if (button == tk::MouseButton::Right) {
    FrmMbox->popupMenu(frmMenu->mpop);
  } else if (Mode == "wait0") {
    Mode = "wait1";
  } else if (Mode == "waits") {
    Mode = "wait";
  }
  // Runs in every mode, even where the press changed nothing.
  FrmBase->Timer1.setEnabled(true);
}
