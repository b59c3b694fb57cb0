// A game on the in-memory desktop: a 1024 x 768 screen at 96 dpi (15 twips per pixel) with a
// 28-pixel taskbar at the bottom, the profile file in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_controller.h"
#include "toolkit/headless/desktop.h"
#include "ui/plain_forms.h"
#include "ui/program.h"
#include "ui/speech_bubble.h"

// The names of the loaded windows, in the order they were loaded.
std::vector<std::string> loadedNames();

class GameTest : public ::testing::Test {
 protected:
  static constexpr int kGround = 740;  // the taskbar's top edge, pixels

  void SetUp() override;
  void TearDown() override;

  // A fresh desktop for the next row of a table, with the same profile folder.
  void resetDesktop(const hl::ScreenSetup& screen = {});
  // Starts PKTN; the landing board's random offset at start-up is r.
  void startGame(int r = 0);
  // The random offset the next attempt's landing board takes.
  static void nextBoardOffset(int r);

  // Runs the next tick of Timer1 (and whatever input is due before it).
  void tick();
  // Ticks until the mode is reached; fails the test after maxTicks.
  void tickUntilMode(const std::string& mode, int maxTicks = 5000);
  // A press on the bubble's text, handled at the next dispatch.
  void pressText(tk::MouseButton button = tk::MouseButton::Left);
  // From "wait0", a press on the text and the gauge's widths in pixels for that many ticks.
  std::vector<int> gaugeSwing(int ticks);
  // Plays an attempt from "wait0" up to the click that stops the gauge at n pixels.
  void launchWithGauge(int n);

  // Where the rules stand each window on a ground line at y (pixels): the boards 2 pixels into
  // the panel, the bubble's right edge at 450 and its bottom 48 pixels above the line, the
  // waiting jumper's top on it.
  static void expectStandingOn(int ground, bool jumperWaits, const std::string& when);

  // Twips in whole pixels of the screen the test set up (15 twips per pixel unless it chose
  // another dpi), and the ground line there.
  static int px(int twips) {
    return static_cast<int>(std::lround(twips * hl::screen().dpi / 1440.0));
  }
  static int ground() { return hl::screen().workArea.bottom; }
  static int gaugePixels() { return px(FrmMbox->Image1.width()); }
  static int jumperLeft() { return px(FrmBase->left()); }
  static int jumperBottom() { return px(FrmBase->top() + FrmBase->height()); }

  std::filesystem::path dir_;
};
