// Shared by the message loops: the top-level loop, doEvents, the modal loop.
#pragma once

#include "winapi.h"

namespace tk::win32 {

// Hands one message to its window; while a modal form is open, through the dialog manager
// first, so that Enter presses its default button.
void dispatch(MSG& message);
// Makes a waiting GetMessageW return, so that its loop checks its end condition again.
void wakeMessageLoop();

// The modal forms open now, innermost last.
void pushModal(HWND dialog);
void popModal(HWND dialog);

}  // namespace tk::win32
