/*
 * Turns presses, releases and Enter into clicks and MouseDown events. A left press arms a button
 * through the caller's `pressed`, and the next release uses it up, whether or not it clicks.
 */
#include "toolkit/linux/form_input.h"

#include "toolkit/controls.h"

namespace tk::os {

void pressOnForm(Form& form, CommandButton*& pressed, MouseButton button, int x, int y) {
  Control* control = form.controlAt(x, y);
  if (auto* commandButton = dynamic_cast<CommandButton*>(control)) {
    if (button == MouseButton::Left) pressed = commandButton;
    // A right press on a command button ends here too: it arms nothing and the form gets no
    // mouseDown.
    return;
  }
  form.mouseDown(button, x, y);
}

void releaseOnForm(Form& form, CommandButton*& pressed, MouseButton button, int x, int y) {
  CommandButton* armed = pressed;
  // Cleared before the click, as `pressed` may be gone once the handler has run.
  pressed = nullptr;
  if (armed == nullptr || button != MouseButton::Left) return;
  if (form.controlAt(x, y) == armed) armed->click();
}

void pressDefaultButton(Form& form) {
  for (Control* control : form.controls()) {
    auto* button = dynamic_cast<CommandButton*>(control);
    if (button != nullptr && button->isDefault && button->visible()) {
      button->click();
      // The loop must not go on: the handler may have unloaded the form whose controls it walks.
      return;
    }
  }
}

}  // namespace tk::os
