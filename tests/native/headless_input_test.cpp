// The scripted mouse: a press goes to the topmost visible window whose region holds the point,
// and there to the topmost control under it, which keeps it whether it handles it or not.
#include <vector>

#include "headless_test_forms.h"

namespace {

using namespace headless_test;

// A bubble like the game's: a framed text label with a small prompt over its corner.
class Bubble : public PlainForm {
 public:
  explicit Bubble(tk::FormDesign design) : PlainForm(std::move(design)) {
    prompt.setBounds(80 * kTwips, 24 * kTwips, 25 * kTwips, 9 * kTwips);
    text.setBounds(8 * kTwips, 8 * kTwips, 105 * kTwips, 25 * kTwips);
    text.onMouseDown = [this](tk::MouseButton b) { presses.push_back(b); };
  }
  Bubble() : Bubble(designAt("Bubble", 100, 100, 118, 49)) {}
  tk::Line rule{*this, "rule", -1, 0, 20 * kTwips, 118 * kTwips, 20 * kTwips, 0, 1};
  tk::Label prompt{*this, "prompt"};
  tk::Label text{*this, "text"};
  std::vector<tk::MouseButton> presses;
};

using HeadlessInput = DesktopTest;

TEST_F(HeadlessInput, APressReachesOnlyTheUncoveredPartOfALabel) {
  Bubble& bubble = load<Bubble>();
  bubble.show();
  struct Case {
    const char* name;
    int x, y;  // in the bubble
    bool promptShown;
    bool handled;
  };
  const Case cases[] = {
      {"text", 20, 15, true, true},
      {"under the line, on the text", 20, 20, true, true},
      {"prompt over the text", 90, 28, true, false},
      {"text left of the prompt", 79, 28, true, true},
      {"background", 3, 3, true, false},
      {"text where the hidden prompt is", 90, 28, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bubble.prompt.setVisible(c.promptShown);
    bubble.presses.clear();
    hl::press(100 + c.x, 100 + c.y, tk::MouseButton::Right);
    hl::advance(0);
    EXPECT_EQ(bubble.presses.size(), c.handled ? 1u : 0u);
    EXPECT_EQ(hl::cursor().x, 100 + c.x);
    EXPECT_EQ(hl::cursor().y, 100 + c.y);
  }
  ASSERT_EQ(bubble.presses.size(), 1u);
  EXPECT_EQ(bubble.presses[0], tk::MouseButton::Right);
}

TEST_F(HeadlessInput, APressGoesToTheTopmostWindowWhoseRegionHoldsIt) {
  Bubble& below = load<Bubble>(designAt("Below", 100, 100, 118, 49));
  Bubble& above = load<Bubble>(designAt("Above", 100, 100, 118, 49));
  below.show();
  above.show();
  EXPECT_EQ(hl::windows().front().name, "Above");
  auto pressText = [&] {
    below.presses.clear();
    above.presses.clear();
    hl::press(120, 115);
    hl::advance(0);
    return std::pair(below.presses.size(), above.presses.size());
  };
  EXPECT_EQ(pressText(), std::pair(0ul, 1ul));
  // Cut away from the upper window, the point belongs to the one behind.
  SetWindowRgn(above.hWnd(), CreateRectRgn(0, 0, 10, 10), TRUE);
  EXPECT_EQ(pressText(), std::pair(1ul, 0ul));
  SetWindowRgn(above.hWnd(), nullptr, TRUE);
  EXPECT_EQ(pressText(), std::pair(0ul, 1ul));
  above.hide();
  EXPECT_EQ(pressText(), std::pair(1ul, 0ul));
  // Shown again, a window comes to the top; neither ever took the focus.
  above.show();
  EXPECT_EQ(pressText(), std::pair(0ul, 1ul));
  for (const hl::WindowState& w : hl::windows()) EXPECT_FALSE(w.tookFocus) << w.name;
}

TEST_F(HeadlessInput, PressControlHitsTheControlsCentreOnScreen) {
  Bubble& bubble = load<Bubble>();
  bubble.show();
  bubble.prompt.setVisible(false);
  hl::pressControl(bubble.text, tk::MouseButton::Middle);
  hl::advance(0);
  EXPECT_EQ(bubble.presses, std::vector<tk::MouseButton>{tk::MouseButton::Middle});
  EXPECT_EQ(hl::cursor().x, 100 + 8 + 105 / 2);
  EXPECT_EQ(hl::cursor().y, 100 + 8 + 25 / 2);
}

class Dialog : public PlainForm {
 public:
  Dialog() : PlainForm(designAt("Dialog", 200, 200, 100, 60, tk::Border::FixedDialog)) {
    ok.setBounds(60 * kTwips, 40 * kTwips, 30 * kTwips, 15 * kTwips);
    ok.onClick = [this] { ++clicks; };
  }
  tk::CommandButton ok{*this, "ok"};
  int clicks = 0;
};

TEST_F(HeadlessInput, AFramedWindowsClientStartsInsideItsFrame) {
  Dialog& dialog = load<Dialog>();
  dialog.show();
  const hl::WindowState w = *hl::window("Dialog");
  const int caption = hl::screen().captionHeight;
  EXPECT_EQ(w.width, 100 + 2 * 3);
  EXPECT_EQ(w.height, 60 + 2 * 3 + caption);
  hl::press(w.x + 3 + 61, w.y + 3 + caption + 41);
  hl::press(w.x + 3 + 59, w.y + 3 + caption + 41);
  hl::advance(0);
  EXPECT_EQ(dialog.clicks, 1);
  // The close box in the title bar's right end unloads it as the user's close.
  hl::press(w.x + w.width - 3 - caption / 2, w.y + 3 + caption / 2);
  hl::advance(0);
  EXPECT_FALSE(hl::window("Dialog"));
  EXPECT_EQ(unloads(), std::vector<std::string>{"Dialog 0"});
}

TEST_F(HeadlessInput, ClosingByTheUserUnloadsWithTheCloseCode) {
  load(designAt("Closed", 0, 0, 10, 10));
  hl::closeByUser("Closed");
  EXPECT_FALSE(hl::window("Closed"));
  EXPECT_EQ(unloads(), std::vector<std::string>{"Closed 0"});
}

}  // namespace
