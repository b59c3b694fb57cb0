// The end of the session (a log-off, a shut-down, a close by the system) at any moment of a game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game_fixture.h"
#include "headless_test_forms.h"
#include "toolkit/forms.h"
#include "ui/version_dialog.h"

namespace {

using SessionEnd = GameTest;

const char kProfile[] = "[Data]\nHISCORE1=120,,2021/02/03 04:05:06\n";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Moment {
  const char* name;
  int gauge;         // 0: no attempt launched
  const char* mode;  // where the game stands when the session ends
  bool menuOpened;   // whether the menu's window exists by then
};

// Without the menu's window no handler of the program ends it: the toolkit does, once every
// form has gone, so that the rest of a hop or a walk never loads a form again.
TEST_F(SessionEnd, UnloadsEveryFormAndEndsTheProgramWithTheFileAsItWas) {
  const Moment moments[] = {{"idle", 0, "wait0", false},
                            {"hop", 40, "kumi", false},
                            {"walk", 11, "walk", false},
                            {"hop after a look at the menu", 40, "kumi", true}};
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    std::ofstream(dir_ / "PKTN.ini") << kProfile;
    startGame();
    if (moment.menuOpened) {
      pressText(tk::MouseButton::Right);  // no driver: the menu is dismissed
      hl::advance(0);
    }
    if (moment.gauge > 0) {
      launchWithGauge(moment.gauge);
      tickUntilMode(moment.mode);
      tick();
    }
    ASSERT_EQ(Mode, moment.mode);
    bool returned = false;
    EXPECT_FALSE(hl::start([&] {
      tk::endSession();
      returned = true;
    }));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(hl::ended());
    EXPECT_TRUE(tk::loadedForms().empty()) << loadedNames().front();
    EXPECT_TRUE(hl::windows().empty());
    EXPECT_TRUE(hl::messageBoxes().empty());
    EXPECT_EQ(readFile(dir_ / "PKTN.ini"), kProfile);
  }
}

TEST_F(SessionEnd, WithTheVersionDialogOpenEndsTheProgramAndClosesTheDialog) {
  std::ofstream(dir_ / "PKTN.ini") << kProfile;
  startGame();
  launchWithGauge(40);
  tickUntilMode("kumi");
  hl::onMenu([](hl::OpenMenu& menu) { menu.choose("mver"); });
  bool dialogOpen = false, returned = false;
  hl::onDialog([&](hl::OpenDialog& dialog) {
    dialogOpen = dialog.isOpen() && frm_Version.isLoaded();
    tk::endSession();
    returned = true;
  });
  pressText(tk::MouseButton::Right);
  hl::advance(1000);
  EXPECT_TRUE(dialogOpen);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(hl::ended());
  EXPECT_TRUE(tk::loadedForms().empty());
  EXPECT_TRUE(hl::windows().empty());
  EXPECT_EQ(readFile(dir_ / "PKTN.ini"), kProfile);
}

// A session ended again while its forms are being unloaded (a signal coming then, or the X
// server going) unloads none of them a second time.
class EndsTheSessionAgain : public headless_test::PlainForm {
 public:
  EndsTheSessionAgain() : PlainForm(headless_test::designAt("Again", 0, 0, 10, 10)) {}
  void Form_QueryUnload(int& cancel, int unloadMode) override {
    PlainForm::Form_QueryUnload(cancel, unloadMode);
    tk::endSession();
  }
};

using SessionEndedTwice = headless_test::DesktopTest;

TEST_F(SessionEndedTwice, UnloadsNoFormTwice) {
  using headless_test::designAt;
  using headless_test::unloads;
  for (int round = 0; round < 2; ++round) {  // the second round: nothing is left over
    SCOPED_TRACE("round " + std::to_string(round));
    hl::reset();
    unloads().clear();
    EXPECT_FALSE(hl::start([&] {
      load(designAt("First", 0, 0, 10, 10));
      load<EndsTheSessionAgain>();
      load(designAt("Last", 20, 0, 10, 10));
      tk::endSession();
    }));
    EXPECT_TRUE(hl::ended());
    EXPECT_EQ(unloads(), (std::vector<std::string>{"First 2", "Again 2"}));
  }
}

}  // namespace
