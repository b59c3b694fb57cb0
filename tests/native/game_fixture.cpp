/*
 * Drives the game on the in-memory desktop for the tests: it sets up a desktop and a folder for
 * each test, starts the program, and moves the clock from one timer tick to the next. Presses are
 * only queued and take effect when the clock is next advanced, so the helpers pair each press with
 * ticks until the mode it leads to. Random offsets have to be scripted before the step that draws
 * them. A failed ASSERT leaves only the helper it stands in, so callers that go on must look at
 * HasFatalFailure.
 */
#include "game_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "toolkit/forms.h"

namespace {

// The middle of the r-th of 120 equal steps, so that scaling by 120 and cutting off the fraction
// gives r back whatever the float rounding: 119 becomes 119.5 / 120, still below 1.
float offsetValue(int r) {
  return (static_cast<float>(r) + 0.5f) / 120.0f;
}

}  // namespace

std::vector<std::string> loadedNames() {
  std::vector<std::string> names;
  for (tk::Form* form : tk::loadedForms()) names.push_back(form->name());
  return names;
}

void GameTest::SetUp() {
  hl::reset();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = "pktn-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                     std::to_string(::getpid());
  // Names of parameterized tests contain slashes, which would make nested folders of the leaf.
  std::replace(leaf.begin(), leaf.end(), '/', '_');
  dir_ = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  hl::setExecutable(dir_.string(), "PKTN");
}

void GameTest::TearDown() {
  if (HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string png = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    std::replace(png.begin(), png.end(), '/', '_');
    // Drawn before the reset below clears the desktop, and written to the working directory
    // because dir_ is about to be removed.
    if (!hl::ended() && hl::writePng(hl::render(), png))
      std::cerr << "The desktop at the failure: " << std::filesystem::absolute(png) << "\n";
  }
  hl::reset();
  std::filesystem::remove_all(dir_);
}

void GameTest::resetDesktop(const hl::ScreenSetup& screen) {
  hl::reset(screen);
  hl::setExecutable(dir_.string(), "PKTN");
}

void GameTest::startGame(int r) {
  hl::scriptRandom({offsetValue(r)});
  ASSERT_TRUE(hl::start(StartProgram));
}

void GameTest::nextBoardOffset(int r) {
  hl::scriptRandom({offsetValue(r)});
}

void GameTest::tick() {
  hl::advance(0);  // a press queued just now comes first, and may start the timer
  // The due time is absolute, so the clock moves by its distance from now.
  const auto next = hl::nextTick(FrmBase->Timer1);
  ASSERT_TRUE(next.has_value()) << "no tick is scheduled in mode " << Mode;
  hl::advance(*next - hl::now());
}

void GameTest::tickUntilMode(const std::string& mode, int maxTicks) {
  for (int i = 0; i < maxTicks && Mode != mode && !hl::ended(); ++i) tick();
  ASSERT_EQ(Mode, mode);
}

void GameTest::expectStandingOn(int ground, bool jumperWaits, const std::string& when) {
  const auto runUp = *hl::window("FrmDisp");
  const auto landing = *hl::window("frmPow");
  const auto bubble = *hl::window("FrmMbox");
  EXPECT_EQ(runUp.x, 0) << when;
  EXPECT_EQ(runUp.y + runUp.height, ground + 2) << when;
  EXPECT_EQ(landing.y + landing.height, ground + 2) << when;
  EXPECT_EQ(bubble.x + bubble.width, 450) << when;
  EXPECT_EQ(bubble.y + bubble.height, ground - 48) << when;
  if (jumperWaits) {
    const auto jumper = *hl::window("FrmBase");
    EXPECT_TRUE(jumper.visible) << when;
    EXPECT_EQ(jumper.x, 100) << when;
    EXPECT_EQ(jumper.y, ground) << when;
  }
}

void GameTest::pressText(tk::MouseButton button) {
  hl::pressControl(FrmMbox->Label1, button);
}

std::vector<int> GameTest::gaugeSwing(int ticks) {
  pressText();
  tickUntilMode("waits");
  std::vector<int> widths;
  for (int i = 0; i < ticks; ++i) {
    tick();
    widths.push_back(gaugePixels());
  }
  return widths;
}

void GameTest::launchWithGauge(int n) {
  ASSERT_EQ(Mode, "wait0");
  pressText();
  tickUntilMode("waits");
  // The width is compared before each tick, so a gauge already at n is taken at once; the bound
  // ends the search for a width the swing does not reach.
  for (int i = 0; i < 200 && gaugePixels() != n; ++i) tick();
  ASSERT_EQ(gaugePixels(), n);
  pressText();
  tickUntilMode("kumi", 2);
}
