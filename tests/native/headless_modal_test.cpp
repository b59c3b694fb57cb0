// Popup menus and modal dialogs, played by the test's drivers: nothing else runs while a menu
// is open, and a dialog closes by OK, Enter or its close box, never by Escape.
#include <array>
#include <functional>
#include <vector>

#include "headless_test_forms.h"
#include "toolkit/timer.h"

namespace {

using namespace headless_test;

// The log shared by the forms, the drivers and the tests; its order is what most tests here check.
// SetUp clears it, and a test that loops over cases clears it again for each.
std::vector<std::string> events;

// A window with a menu of a submenu, a separator and a command. The two entries of the submenu
// share the name "score" and are told apart by their index. The timer starts disabled, so only
// tests that enable it find ticks in the log.
class Holder : public PlainForm {
 public:
  Holder() : PlainForm(designAt("Holder", 0, 0, 10, 10)) {
    root.add(scores);
    for (auto& s : score) scores.add(s);
    root.add(line);
    root.add(about);
    scores.onClick = [] { events.push_back("scores opening"); };
    score[1].onClick = [] { events.push_back("score 1"); };
    about.onClick = [] { events.push_back("about"); };
    timer.onTimer = [] { events.push_back("tick at " + std::to_string(hl::now())); };
  }
  tk::MenuItem root{"root", "root"};
  tk::MenuItem scores{"scores", "Scores"};
  std::array<tk::MenuItem, 2> score{tk::MenuItem{"score", "", 0}, tk::MenuItem{"score", "", 1}};
  tk::MenuItem line{"line", "-"};
  tk::MenuItem about{"about", "About"};
  tk::Timer timer{*this, 10, false};
};

class HeadlessMenusAndDialogs : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    events.clear();
  }
  // Pops the menu up from a press on the holder, as the game's mouse handler does.
  void popUp(Holder& holder) {
    // popupMenu returns only when the menu has closed and any chosen command has run, so
    // "returned" comes last. Going through hl::start makes this program code rather than test
    // code.
    hl::start([&] {
      holder.popupMenu(holder.root);
      events.push_back("returned");
    });
  }
};

TEST_F(HeadlessMenusAndDialogs, AChosenCommandRunsAfterTheMenuClosed) {
  Holder& holder = load<Holder>();
  // This press only moves the cursor: the menu opens where the cursor was last, which the driver
  // checks.
  hl::press(300, 200);
  hl::advance(0);
  hl::onMenu([&](hl::OpenMenu& menu) {
    EXPECT_EQ(menu.position().x, 300);
    EXPECT_EQ(menu.position().y, 200);
    EXPECT_EQ(&menu.root(), &holder.root);
    menu.openSubmenu("scores");
    events.push_back("submenu open");
    // Choosing only records the command. The driver runs on to its end, so "chosen" is logged
    // before "score 1".
    menu.choose("score", 1);
    events.push_back("chosen");
  });
  popUp(holder);
  EXPECT_EQ(events, (std::vector<std::string>{"scores opening", "submenu open", "chosen", "score 1",
                                              "returned"}));
}

TEST_F(HeadlessMenusAndDialogs, AMenuClosedWithoutChoiceRunsNothing) {
  Holder& holder = load<Holder>();
  popUp(holder);  // no driver: dismissed
  hl::onMenu([](hl::OpenMenu& menu) { menu.dismiss(); });
  popUp(holder);
  EXPECT_EQ(events, (std::vector<std::string>{"returned", "returned"}));
}

TEST_F(HeadlessMenusAndDialogs, OnlyShownCommandsCanBeChosen) {
  Holder& holder = load<Holder>();
  const std::vector<std::function<void(hl::OpenMenu&)>> wrong = {
      [](hl::OpenMenu& m) { m.choose("score", 1); },  // its submenu is not open
      [](hl::OpenMenu& m) { m.choose("line"); },
      [](hl::OpenMenu& m) { m.choose("scores"); },
      [](hl::OpenMenu& m) { m.openSubmenu("about"); },
      [](hl::OpenMenu& m) { m.dismiss(), m.choose("about"); },
  };
  for (const auto& driver : wrong) {
    hl::onMenu(driver);
    // The driver's error passes out through popupMenu, so "returned" is not logged either and the
    // log stays empty over all the rounds.
    EXPECT_ANY_THROW(popUp(holder));
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(HeadlessMenusAndDialogs, NothingIsDispatchedWhileAMenuIsOpen) {
  Holder& holder = load<Holder>();
  holder.show();
  holder.timer.setEnabled(true);
  hl::onMenu([](hl::OpenMenu& menu) {
    // Time passes from 5 to 105, but neither this call nor doEvents may deliver the tick that was
    // due at 10.
    hl::advance(100);
    tk::doEvents();
    events.push_back("closing");
    menu.dismiss();
  });
  hl::advance(5);
  popUp(holder);
  hl::advance(0);
  // The tick that fell due while the menu was open comes once the menu has closed.
  EXPECT_EQ(events, (std::vector<std::string>{"closing", "returned", "tick at 105"}));
}

// Logs how it is being closed: Form_QueryUnload gets 1 when the program unloads it, as the OK
// button does, and 0 when the user closes it.
class About : public PlainForm {
 public:
  About() : PlainForm(designAt("About", 0, 0, 200, 60, tk::Border::FixedDialog)) {
    ok.setBounds(150 * kTwips, 35 * kTwips, 40 * kTwips, 20 * kTwips);
    // Enter presses the default button, even though the other button was created first.
    ok.isDefault = true;
    ok.onClick = [this] {
      events.push_back("ok");
      // Unloading the form is what lets showModal return to its caller.
      tk::unload(*this);
    };
    other.onClick = [] { events.push_back("other"); };
  }
  void Form_QueryUnload(int&, int unloadMode) override {
    events.push_back("About " + std::to_string(unloadMode));
  }
  tk::CommandButton other{*this, "other"};
  tk::CommandButton ok{*this, "ok"};
};

TEST_F(HeadlessMenusAndDialogs, ADialogClosesByOkEnterOrItsCloseBoxButNotEscape) {
  struct Case {
    const char* name;
    std::function<void(hl::OpenDialog&)> play;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"ok", [](hl::OpenDialog& d) { d.clickButton("ok"); }, {"ok", "About 1", "closed"}},
      {"enter", [](hl::OpenDialog& d) { d.key(hl::Key::Enter); }, {"ok", "About 1", "closed"}},
      {"close box", [](hl::OpenDialog& d) { d.closeBox(); }, {"About 0", "closed"}},
      {"escape",
       [](hl::OpenDialog& d) { d.key(hl::Key::Escape), d.clickButton("other"); },
       {"other", "still open", "About 0", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on a new desktop, so no window, driver or clock time carries over from the
    // one before.
    hl::reset();
    events.clear();
    hl::onDialog([&](hl::OpenDialog& dialog) {
      c.play(dialog);
      // Only the escape case gets here with the dialog open: the key did nothing, and the other
      // button works but does not close it.
      if (dialog.isOpen()) events.push_back("still open");
    });
    // A driver that leaves the dialog open has it closed by the close box.
    hl::start([&] {
      load<About>().showModal();
      events.push_back("closed");
    });
    EXPECT_EQ(events, c.seen);
    EXPECT_FALSE(hl::window("About"));
  }
}

TEST_F(HeadlessMenusAndDialogs, ADialogOpensCentredAndAloneTakesInput) {
  Holder& holder = load<Holder>();
  holder.show();
  holder.timer.setEnabled(true);
  int holderPresses = 0;
  tk::Label pad{holder, "pad"};
  pad.setBounds(0, 0, 10 * kTwips, 10 * kTwips);
  pad.onMouseDown = [&](tk::MouseButton) { ++holderPresses; };
  hl::onDialog([&](hl::OpenDialog& dialog) {
    const hl::WindowState w = *hl::window("About");
    const RECT& area = hl::screen().workArea;
    EXPECT_EQ(w.x, (area.right - area.left - w.width) / 2);
    EXPECT_EQ(w.y, (area.bottom - area.top - w.height) / 2);
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.tookFocus);
    EXPECT_FALSE(w.taskbarButton);
    EXPECT_EQ(hl::windows().front().name, "About");
    hl::press(5, 5);  // on the holder, behind the dialog's back
    // Long enough for the holder's ticks at 10 and 20, and for the press behind the dialog to be
    // dispatched if it were going to be.
    dialog.wait(25);
    EXPECT_EQ(holderPresses, 0);
    dialog.clickButton("ok");
  });
  hl::start([&] { load<About>().showModal(); });
  hl::press(5, 5);
  hl::advance(0);
  // Just the press made after closing counts, so the earlier one was dropped and not merely
  // delayed.
  EXPECT_EQ(holderPresses, 1);
  // Timers ran while it was open.
  EXPECT_EQ(events, (std::vector<std::string>{"tick at 10", "tick at 20", "ok", "About 1"}));
}

}  // namespace
