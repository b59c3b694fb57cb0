// What the pointer and Enter do on a form window, on both Linux desktops, as on Windows: a
// command button clicks when a left press on it is let go over it, any other press is the
// form's MouseDown, and Enter presses the default button (Escape has no cancel button to
// press). The caller has checked that the form takes input.
//
// Each call ends with the handler of the program it runs, which may unload the form and destroy
// the window that holds `pressed`: nothing is touched after it.
#pragma once

#include "toolkit/form.h"

namespace tk::os {

// A press at a point of the form (the game's pixels); `pressed` is the button it arms.
void pressOnForm(Form& form, CommandButton*& pressed, MouseButton button, int x, int y);
// A release; the armed button clicks if the left button is let go over it.
void releaseOnForm(Form& form, CommandButton*& pressed, MouseButton button, int x, int y);
// Enter.
void pressDefaultButton(Form& form);

}  // namespace tk::os
