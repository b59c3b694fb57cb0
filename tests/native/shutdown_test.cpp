/*
 * Drives the game on the headless desktop to a chosen moment, then leaves it through the menu,
 * closes the version dialog or a game window, or unloads forms directly. Menu and dialog handlers
 * are registered first and run when a right press on the bubble opens the menu, so they must be in
 * place before the press. After that the tests look at what is left: windows, loaded forms,
 * message boxes, the profile file and the game's mode. Tests that play several rounds reset the
 * desktop and set the executable's folder again before each start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "toolkit/forms.h"
#include "ui/menu_window.h"
#include "ui/unload_forms.h"
#include "ui/version_dialog.h"

namespace {

using Shutdown = GameTest;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The item is captured by value because the handler runs after this function has returned.
void chooseFromMenu(const std::string& item) {
  hl::onMenu([item](hl::OpenMenu& menu) { menu.choose(item); });
}

// A gauge of 0 means that no attempt is launched; the mode then tells whether the bubble is
// pressed at all.
struct Moment {
  const char* name;
  int gauge;
  const char* mode;  // where the game stands when the player chooses the exit
};

TEST_F(Shutdown, ExitEndsTheProgramAtOnceInEveryPhase) {
  const Moment moments[] = {{"idle", 0, "wait0"},  {"gauge", 0, "waits"}, {"hop", 20, "kumi"},
                            {"slide", 20, "play"}, {"walk", 11, "walk"},  {"fall", 13, "miss"}};
  const std::string profile = "[Data]\nHISCORE1=120,,2021/02/03 04:05:06\n";
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before the game starts.
    std::ofstream(dir_ / "PKTN.ini") << profile;
    startGame();
    if (moment.gauge > 0) {
      // The landing board is fixed so that a gauge value leads to the same outcome in each run: 11
      // ends in a walk, 13 in a fall.
      nextBoardOffset(0);
      launchWithGauge(moment.gauge);
      tickUntilMode(moment.mode);
      // One more tick moves past the first moment of the phase, so the exit comes while it is
      // under way.
      tick();
    } else if (std::string(moment.mode) == "waits") {
      pressText();
      tickUntilMode("waits");
    }
    ASSERT_EQ(Mode, moment.mode);
    chooseFromMenu("mend");
    pressText(tk::MouseButton::Right);
    const std::int64_t pressedAt = hl::now();
    // A whole second is allowed to pass, yet the recorded end must carry the time of the press:
    // nothing may wait for a timer first.
    hl::advance(1000);
    EXPECT_TRUE(hl::ended());
    EXPECT_EQ(hl::processEnd().at, pressedAt);
    EXPECT_TRUE(hl::windows().empty());
    EXPECT_TRUE(tk::loadedForms().empty());
    EXPECT_TRUE(hl::messageBoxes().empty());
    EXPECT_EQ(readFile(dir_ / "PKTN.ini"), profile);
  }
}

// Unloading forms by itself does not end the program, even when none is left; only the exit does
// that.
TEST_F(Shutdown, UnloadFormsSparesOnlyTheWindowOfThatExactName) {
  startGame();
  RGN_UnloadForms("FrmMbox");
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"FrmMbox"}));
  hl::reset();
  hl::setExecutable(dir_.string(), "PKTN");
  startGame();
  RGN_UnloadForms("frmmbox");  // names differ in case: nothing is spared
  EXPECT_TRUE(loadedNames().empty());
  EXPECT_FALSE(hl::ended());
  hl::reset();
  hl::setExecutable(dir_.string(), "PKTN");
  startGame();
  UnloadOtherForms("nobody");
  EXPECT_TRUE(loadedNames().empty());
  EXPECT_FALSE(hl::ended());
}

TEST_F(Shutdown, UnloadFormsKeepsTheMenuWindowWhenToldSo) {
  startGame();
  // The menu's form is not loaded at the start, so it is fetched here to give the call something
  // to spare.
  frmMenu.get();
  RGN_UnloadForms("frmMenu");
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"frmMenu"}));
  EXPECT_FALSE(hl::ended());
}

TEST_F(Shutdown, LoadedWindowsAtTheExitNeverIncludeTheUnusedOnes) {
  startGame();
  std::vector<std::string> atExit;
  // The names are taken inside the handler, while the menu is open, since choosing the exit
  // unloads the forms. The version dialog's form is missing from the list because nothing has
  // opened it.
  hl::onMenu([&](hl::OpenMenu& menu) {
    atExit = loadedNames();
    menu.choose("mend");
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  EXPECT_EQ(atExit, (std::vector<std::string>{"FrmBase", "FrmDisp", "frm_RGN_Picture", "frmPow",
                                              "FrmMbox", "frmCom", "frmMenu"}));
  EXPECT_TRUE(hl::ended());
}

TEST_F(Shutdown, HighScoreItemsOnlyCloseTheMenu) {
  startGame();
  hl::onMenu([](hl::OpenMenu& menu) {
    // The submenu is opened before one of its items is chosen. Items count from 0, so index 2 is
    // the third place.
    menu.openSubmenu("mh");
    menu.choose("mhiscore", 2);
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  EXPECT_FALSE(hl::ended());
  EXPECT_EQ(frmMenu->mhiscore[2].caption(), "３位：(なし)");
  EXPECT_EQ(Mode, "wait0");
}

enum class Closing { OkButton, Enter, CloseBox };

// The dialog is opened while the gauge is running, which also shows that the game stands still
// behind it and resumes afterwards.
TEST_F(Shutdown, VersionDialogClosesByOkEnterAndCloseBoxButNotEscape) {
  for (Closing closing : {Closing::OkButton, Closing::Enter, Closing::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(closing));
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    startGame();
    pressText();
    tickUntilMode("waits");
    for (int i = 0; i < 7; ++i) tick();
    // Seven ticks have moved the gauge by now, and this length is the mark for both later checks.
    const int gauge = gaugePixels();
    chooseFromMenu("mver");
    bool openAfterEscape = false, centred = false, gaugeStill = false;
    std::string title;
    hl::onDialog([&](hl::OpenDialog& dialog) {
      const auto shown = hl::window("frm_Version");
      const int cx = shown ? shown->x + shown->width / 2 : 0;
      const int cy = shown ? shown->y + shown->height / 2 : 0;
      // The middle may lie at half of a 768-pixel height, 384, or half of a 740-pixel one, 370; a
      // pixel either way allows for halving odd sizes.
      centred = shown && shown->visible && std::abs(cx - 512) <= 1 &&
                (std::abs(cy - 384) <= 1 || std::abs(cy - 370) <= 1) && !shown->taskbarButton;
      title = frm_Version->Label3.caption();
      dialog.key(hl::Key::Escape);
      openAfterEscape = dialog.isOpen();
      // Half a second passes with the dialog open; a game timer still at work would change the
      // gauge.
      dialog.wait(500);
      gaugeStill = gaugePixels() == gauge;
      if (closing == Closing::OkButton) dialog.clickButton("Command1");
      if (closing == Closing::Enter) dialog.key(hl::Key::Enter);
      if (closing == Closing::CloseBox) dialog.closeBox();
      EXPECT_FALSE(dialog.isOpen());
    });
    pressText(tk::MouseButton::Right);
    hl::advance(0);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(gaugeStill);
    EXPECT_EQ(title, "ぴこたん");
    EXPECT_FALSE(frm_Version.isLoaded());
    EXPECT_FALSE(hl::ended());
    EXPECT_EQ(Mode, "waits");
    tick();
    EXPECT_NE(gaugePixels(), gauge);  // the gauge runs on from where it stood
  }
}

// The same handlers serve both openings. Each one overwrites the label, so the third opening finds
// the original text only if closing discarded the form.
TEST_F(Shutdown, ClosingTheVersionDialogTwiceOpensItFreshEachTime) {
  startGame();
  chooseFromMenu("mver");
  int opened = 0;
  hl::onDialog([&](hl::OpenDialog& dialog) {
    ++opened;
    EXPECT_EQ(frm_Version->Command1.caption, "OK");
    frm_Version->Label3.setCaption("changed");
    dialog.key(hl::Key::Enter);
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  EXPECT_EQ(opened, 2);
  hl::onDialog([&](hl::OpenDialog& dialog) {
    EXPECT_EQ(frm_Version->Label3.caption(), "ぴこたん");
    dialog.closeBox();
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
}

// Once the bubble is gone the menu cannot be reached, so closing a game window ends the game.
TEST_F(Shutdown, ClosingAGameWindowFromOutsideEndsTheProgram) {
  for (const char* name : {"FrmMbox", "FrmDisp", "frmPow", "FrmBase"}) {
    SCOPED_TRACE(name);
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    startGame();
    launchWithGauge(20);
    hl::closeByUser(name);
    hl::advance(100);
    EXPECT_TRUE(hl::ended());
    EXPECT_TRUE(hl::windows().empty());
  }
}

}  // namespace
