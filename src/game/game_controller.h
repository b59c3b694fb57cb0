// FrmBase: the start-up window, the jumper's sprite window, and the game controller.
#pragma once

#include <cstdint>

#include "game/Mode.h"
#include "toolkit/forms.h"
#include "toolkit/timer.h"
#include "ui/game_window.h"

class FrmBaseForm : public GameWindow {
 public:
  FrmBaseForm();
  void Form_Load() override;

  // Ticks never overlap: the timer is stopped for the whole tick and restarted at its end,
  // unless the game is then idle in "wait0".
  tk::Timer Timer1{*this, 10, false};
  void Timer1_Timer();

  // The screen, a monitor or the work area changed: every window stands at once on the ground
  // line as it is now, as an attempt's start places them. An attempt in flight goes on on the
  // new line as it would have on the old one, the jumper as far above or below it.
  void screenChanged();

  // The launch, from the click to the landing.
  void pWait1();
  void pWait();
  void pStart();
  void pKumi();
  // The slide and what follows it, and the end of the attempt and of the game.
  void pSuberi();
  void pStop();
  void pMiss();
  void pWalk();
  void pEnd();
  void pAllend();

  // Pixels; travel left for the attempt (on a miss, the fall).
  std::int32_t Budget = 0;
  std::int32_t HopCount = 0;
  // Pixels per tick: vertical in the hop (negative is up), to the right in the slide and fall.
  std::int32_t Speed = 0;
  std::int32_t WalkFrame = 0;
  std::int32_t HopUnit = 0;
  std::int32_t GaugeStep = 0;
  std::int32_t Attempt = 0;
  std::int32_t Points = 0;
  std::int32_t Total = 0;

 private:
  // The windows that stand on the ground line: the run-up board at the left, the landing board
  // at a new random place, the bubble above them.
  void placeRunUpBoard();
  void placeLandingBoard();
  void placeBubble();
  void standLandingBoard(std::int32_t left);
  // The jumper was placed against the ground line as it is now.
  void noteJumperGround();
  // The jumper moved by whole pixels from where it stands.
  void moveByPixels(std::int32_t right, std::int32_t down);

  // The ground line (pixels) that the jumper's place was last set against.
  std::int32_t jumperGround_ = 0;
};

extern tk::FormRef<FrmBaseForm> FrmBase;
