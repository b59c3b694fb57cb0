// The first half of an attempt: the jumper waits behind the taskbar, the gauge swings, and the
// click that stops it launches the hop.
#include <cmath>

#include "game/game_controller.h"
#include "game/number_text.h"
#include "rgn/screen_units.h"
#include "rgn/sprite_window.h"
#include "toolkit/app.h"
#include "ui/plain_forms.h"
#include "ui/speech_bubble.h"

void FrmBaseForm::pWait1() {
  SetRGNPicture(2, *this, true);
  move(PixelToTwipX(100), GetGroundY());
  noteJumperGround();
  show();
  // A panel may have started, moved or grown since the last attempt: every window stands on
  // the ground line as it is now.
  placeRunUpBoard();
  placeLandingBoard();
  placeBubble();
  Mode = "waits";
}

void FrmBaseForm::pWait() {
  FrmMbox->Label1.setCaption(NumberText(Attempt) + " 回目！");
  tk::Image& gauge = FrmMbox->Image1;
  const std::int32_t shown = TwipToPixelX(gauge.width());
  if (shown == 50) GaugeStep = -1;
  if (shown == 1) GaugeStep = 1;
  gauge.setWidth(PixelToTwipX(shown + GaugeStep));
  tk::doEvents();
}

void FrmBaseForm::pStart() {
  FrmMbox->Label2.setVisible(false);
  FrmMbox->Label1.setCaption("ジャンプ！");
  tk::doEvents();
  // The gauge counts one pixel less than it shows.
  const std::int32_t a = (TwipToPixelX(FrmMbox->Image1.width()) - 1) * 5 + 50;
  Budget = a + 100;
  HopCount = static_cast<std::int32_t>(std::floor(Budget * 0.5));
  Speed = -2;
  HopUnit = static_cast<std::int32_t>(std::floor(HopCount / 5.0));
}

void FrmBaseForm::pKumi() {
  if (HopCount < 4 * HopUnit) Speed = -1;
  if (HopCount < 3 * HopUnit) Speed = 0;
  if (HopCount < 2 * HopUnit) Speed = 1;
  if (HopCount < HopUnit) Speed = 2;
  HopCount -= 2;
  Budget -= 2;
  moveByPixels(2, Speed);
  tk::doEvents();
  if (TwipToPixelY(GetGroundY()) - TwipToPixelY(height()) < TwipToPixelY(top()) && Speed >= 0) {
    move(left(), GetGroundY() - height());
    noteJumperGround();
    SetRGNPicture(3, *this, true);
    Speed = 2;
    Mode = "play";
  }
}
