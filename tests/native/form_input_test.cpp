// What the pointer and Enter do on a Linux form window: buttons click as Windows buttons do,
// other presses are the form's.
#include "toolkit/linux/form_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_test_forms.h"

namespace {

using headless_test::designAt;
using headless_test::kTwips;
using tk::MouseButton;

// One pointer event in form pixels; press false means the button is let go.
struct Step {
  bool press;
  MouseButton button;
  int x, y;
};

struct InputCase {
  const char* name;
  std::vector<Step> steps;
  std::string log;
};

// Gives the tests a suite name of their own on top of the shared desktop set-up.
class FormInput : public headless_test::DesktopTest {};

// A click needs the left button both pressed and released over the control. The release at (80,
// 30) is still inside 10..85 by 10..33, while (90, 20) is already on Label1. A click also ends the
// press, so a second release does nothing.
TEST_F(FormInput, AButtonClicksWhenALeftPressOnItIsLetGoOverIt) {
  constexpr auto L = MouseButton::Left, R = MouseButton::Right;
  const InputCase cases[] = {
      {"press and release on it", {{true, L, 20, 20}, {false, L, 80, 30}}, "click "},
      {"released beside it", {{true, L, 20, 20}, {false, L, 90, 20}}, ""},
      {"pressed beside it, released on it", {{true, L, 90, 20}, {false, L, 20, 20}}, "down1 "},
      {"the right button on it", {{true, R, 20, 20}, {false, R, 20, 20}}, ""},
      {"pressed left, released right", {{true, L, 20, 20}, {false, R, 20, 20}}, ""},
      {"a release only", {{false, L, 20, 20}}, ""},
      {"a second release after a click",
       {{true, L, 20, 20}, {false, L, 20, 20}, {false, L, 20, 20}},
       "click "},
      {"presses beside it are the form's", {{true, L, 5, 5}, {true, R, 100, 50}}, "down1 down2 "},
  };
  for (const InputCase& c : cases) {
    headless_test::PlainForm form(designAt("Form1", 0, 0, 120, 60));
    std::string log;
    tk::Label side(form, "Label1");  // beside the button
    tk::CommandButton ok(form, "Command1");
    ok.setBounds(10 * kTwips, 10 * kTwips, 75 * kTwips, 23 * kTwips);  // pixels 10..85, 10..33
    ok.onClick = [&] { log += "click "; };
    side.setBounds(90 * kTwips, 0, 30 * kTwips, 60 * kTwips);
    side.onMouseDown = [&](MouseButton b) {
      log += "down" + std::to_string(static_cast<int>(b)) + " ";
    };
    // It fills the whole form, so a press that went through the button would show up as "down" in
    // the log; the right press on the button expects an empty log.
    tk::Label back(form, "Label2");  // under both
    back.setBounds(0, 0, 120 * kTwips, 60 * kTwips);
    back.onMouseDown = side.onMouseDown;
    // Links a press to the later release across the calls; null as long as no button is held down.
    tk::CommandButton* pressed = nullptr;
    for (const Step& s : c.steps) {
      if (s.press)
        tk::os::pressOnForm(form, pressed, s.button, s.x, s.y);
      else
        tk::os::releaseOnForm(form, pressed, s.button, s.x, s.y);
    }
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST_F(FormInput, EnterPressesTheFirstVisibleDefaultButton) {
  headless_test::PlainForm form(designAt("Form1", 0, 0, 120, 60));
  std::string log;
  tk::CommandButton hidden(form, "Command1"), plain(form, "Command2"), chosen(form, "Command3"),
      later(form, "Command4");
  // Two visible defaults follow the hidden one, so the log shows both that hidden buttons are
  // skipped and that the earlier of the others wins.
  hidden.isDefault = chosen.isDefault = later.isDefault = true;
  hidden.setVisible(false);
  for (tk::CommandButton* b : {&hidden, &plain, &chosen, &later})
    b->onClick = [&log, b] { log += b->name() + " "; };
  tk::os::pressDefaultButton(form);
  EXPECT_EQ(log, "Command3 ");

  // Without a default button Enter clicks nothing, not even the only button, and the log keeps its
  // earlier text.
  headless_test::PlainForm none(designAt("Form2", 0, 0, 120, 60));
  tk::CommandButton only(none, "Command1");
  only.onClick = [&log] { log += "none "; };
  tk::os::pressDefaultButton(none);
  EXPECT_EQ(log, "Command3 ");
}

}  // namespace
