// What a new window tells the window manager and the desktop about itself.
#pragma once

#include "toolkit/form.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

// Every window: its class named after the executable, the process id, its caption. A framed one
// also: a fixed-size dialog placed where the program puts it, closed by the close box, with the
// form's icon, and off the taskbar unless the form has a taskbar button.
void describeWindow(::Window window, const FormDesign& design, int width, int height);
// A framed window keeps the size the program gives it.
void fixFramedSize(::Window window, int width, int height);
// Sets the window's title (_NET_WM_NAME in UTF-8, WM_NAME in Latin-1 or compound text).
void setTitle(::Window window, const std::string& utf8);

}  // namespace tk::x11
