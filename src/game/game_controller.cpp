/*
 * Runs the jumping game as a state machine: a timer tick reads Mode and calls at most one phase
 * method, and the phases move the game on by writing Mode for a later tick. Form_Load places the
 * windows and enters the idle state. The placing methods measure from the current ground line, and
 * screenChanged applies them again when the desktop changes.
 */
#include "game/game_controller.h"

#include "resource_ids.h"
#include "rgn/screen_units.h"
#include "rgn/sprite_window.h"
#include "toolkit/app.h"
#include "ui/plain_forms.h"
#include "ui/speech_bubble.h"

std::string Mode;
tk::FormRef<FrmBaseForm> FrmBase;

namespace {

const tk::FormDesign kDesign{.name = "FrmBase",
                             .width = 2715,
                             .height = 825,
                             .iconId = IDI_JUMPER,
                             .font = {"ＭＳ Ｐゴシック", 8.25f, false, 128}};

// A whole number from 0 to 119.
std::int32_t drawBoardOffset() {
  return static_cast<std::int32_t>(tk::rnd() * 120);
}

}  // namespace

FrmBaseForm::FrmBaseForm() : GameWindow(kDesign) {
  Timer1.onTimer = [this] { Timer1_Timer(); };
}

void FrmBaseForm::placeRunUpBoard() {
  FrmDisp->move(0, GetGroundY() - FrmDisp->height() + PixelToTwipY(2));
}

void FrmBaseForm::placeLandingBoard() {
  const std::int32_t r = drawBoardOffset();
  SetRGNPicture(1, *frmPow, true);
  // The left edge falls between pixels 180 (r = 0) and 299 (r = 119).
  standLandingBoard(PixelToTwipX(150 + r + 30));
  frmPow->show();
}

void FrmBaseForm::standLandingBoard(std::int32_t left) {
  frmPow->move(left, GetGroundY() - frmPow->height() + PixelToTwipY(2));
}

void FrmBaseForm::placeBubble() {
  FrmMbox->move(PixelToTwipX(450) - FrmMbox->width(),
                GetGroundY() - FrmMbox->height() - PixelToTwipY(48));
}

void FrmBaseForm::moveByPixels(std::int32_t right, std::int32_t down) {
  // Steps in whole pixels so that fractions do not add up: at 7.5 twips a pixel, 750 moved by 2
  // becomes pixel 102, then 765.
  move(PixelToTwipX(TwipToPixelX(left()) + right), PixelToTwipY(TwipToPixelY(top()) + down));
}

void FrmBaseForm::noteJumperGround() {
  jumperGround_ = TwipToPixelY(GetGroundY());
}

void FrmBaseForm::screenChanged() {
  placeRunUpBoard();
  standLandingBoard(frmPow->left());
  placeBubble();
  const std::int32_t ground = TwipToPixelY(GetGroundY());
  // A ground line going from 1040 to 1000 lifts the jumper 40 pixels, even in mid-hop.
  moveByPixels(0, ground - jumperGround_);
  jumperGround_ = ground;
}

void FrmBaseForm::Form_Load() {
  tk::randomize();
  tk::onScreenChange([] {
    if (FrmBase.isLoaded()) FrmBase->screenChanged();
  });
  hide();
  noteJumperGround();
  SetRGNPicture(0, *FrmDisp, true);
  placeRunUpBoard();
  FrmDisp->show();
  placeLandingBoard();
  placeBubble();
  frmCom->hide();
  FrmMbox->Label1.setCaption("ﾋﾟｺﾀﾝ");
  FrmMbox->Label2.setVisible(true);
  FrmMbox->show();
  Mode = "wait0";
  FrmMbox->Image1.setWidth(PixelToTwipX(25));
  Attempt = 1;
  Total = 0;
  // The first pWait tick takes the gauge from 25 to exactly 50, where its step turns to -1.
  GaugeStep = 25;
  Timer1.setEnabled(true);
}

void FrmBaseForm::Timer1_Timer() {
  // Phases call doEvents, which could otherwise let a second tick in.
  Timer1.setEnabled(false);
  const std::string mode = Mode;
  if (mode == "wait0") {
  } else if (mode == "wait1") {
    pWait1();
  } else if (mode == "waits") {
    pWait();
  } else if (mode == "wait") {
    pStart();
    // pStart leaves Mode alone, so it runs for one tick.
    Mode = "kumi";
  } else if (mode == "kumi") {
    pKumi();
  } else if (mode == "play") {
    pSuberi();
  } else if (mode == "stop") {
    pStop();
  } else if (mode == "miss") {
    pMiss();
  } else if (mode == "walk") {
    pWalk();
  } else if (mode == "end") {
    pEnd();
  } else if (mode == "allend") {
    pAllend();
  }
  // Idle in "wait0" the game sleeps: nothing is drawn there and only a press moves it on, and
  // the mouse handler starts the timer again itself.
  if (Mode != "wait0") Timer1.setEnabled(true);
}
