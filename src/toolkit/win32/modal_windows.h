// What a modal form and a message box do to the program's other windows: they are disabled
// while it is open, and before it goes they are enabled again and the game's window it came
// from gets the activation back. Were the modal window destroyed first, the system would hand
// the activation to some other program's window, which would come in front of the game's.
#pragma once

#include <vector>

#include "winapi.h"

namespace tk::win32 {

// The form windows of the program other than `except` that were enabled, now disabled.
std::vector<HWND> disableOtherForms(HWND except);
void enableForms(const std::vector<HWND>& windows);
// The form window of the program that is active now, if any.
HWND activeForm();
// Gives the activation from the modal window back to `returnTo`, if the modal window has it.
void returnActivation(HWND modal, HWND returnTo);

}  // namespace tk::win32
