// The second half of an attempt: the slide, the stand and the walk or the fall, and the scoring.
#include "game/game_controller.h"
#include "game/number_text.h"
#include "rgn/screen_units.h"
#include "rgn/sprite_window.h"
#include "score/high_scores.h"
#include "toolkit/app.h"
#include "ui/plain_forms.h"
#include "ui/speech_bubble.h"
#include "winapi.h"

namespace {

// Both lines in pixels, as the jumper's left edge is compared with them.
std::int32_t missLine() {
  return TwipToPixelX(frmPow->left()) + TwipToPixelX(frmPow->width()) - 22;
}

std::int32_t walkLimit() {
  return TwipToPixelX(frmPow->left()) + TwipToPixelX(frmPow->width()) -
         TwipToPixelX(FrmBase->width()) + 6;
}

}  // namespace

void FrmBaseForm::pSuberi() {
  if (Budget < 2 * HopUnit) Speed = 1;
  if (Budget < HopUnit) Timer1.setInterval(Timer1.interval() + 5);
  moveByPixels(Speed, 0);
  Budget -= Speed;
  if (Budget < 0) Mode = "stop";
  // Tested last: a tick that both stops the jumper and carries it off the board is a miss.
  if (missLine() < TwipToPixelX(left())) {
    Mode = "miss";
    Budget = 32;
  }
  tk::doEvents();
}

void FrmBaseForm::pStop() {
  Sleep(1000);
  WalkFrame = 4;
  SetRGNPicture(4, *this, true);
  move(left(), GetGroundY() - height());
  noteJumperGround();
  Points = 100;
  Mode = "walk";
  Timer1.setInterval(100);
}

void FrmBaseForm::pWalk() {
  if (WalkFrame >= 4 && WalkFrame <= 7) WalkFrame = WalkFrame == 7 ? 4 : WalkFrame + 1;
  if (walkLimit() >= TwipToPixelX(left())) {
    moveByPixels(2, 0);
    SetRGNPicture(WalkFrame, *this, true);
    Points -= 2;
  } else {
    SetRGNPicture(8, *this, true);
    Mode = "end";
  }
}

void FrmBaseForm::pMiss() {
  moveByPixels(Speed, 1);
  tk::doEvents();
  Budget -= 2;
  if (Budget < 0) {
    Points = 0;
    Mode = "end";
  }
}

void FrmBaseForm::pEnd() {
  if (Points < 0) Points = 0;
  FrmMbox->Label1.setCaption(NumberText(Points) + " Point");
  Total += Points;
  Attempt += 1;
  tk::doEvents();
  Timer1.setInterval(10);
  if (Attempt > 3) {
    Mode = "allend";
  } else {
    Mode = "wait0";
    FrmMbox->Label2.setVisible(true);
  }
}

void FrmBaseForm::pAllend() {
  Sleep(1000);
  const std::int32_t place = EntryHiScore(NumberText(Total), "", 0);
  if (place > 0)
    FrmMbox->Label1.setCaption(NumberText(place) + "位" + NumberText(Total) + " Point");
  else
    FrmMbox->Label1.setCaption("合計" + NumberText(Total) + " Point");
  FrmMbox->Label2.setVisible(true);
  tk::doEvents();
  Sleep(1000);
  Attempt = 1;
  Total = 0;
  Mode = "wait0";
}
