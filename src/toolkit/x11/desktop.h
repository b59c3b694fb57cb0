// The X11 desktop of the Linux program: X11 sessions, and Wayland sessions through Xwayland.
#pragma once

#include <optional>
#include <string>

#include "toolkit/linux/desktop.h"

namespace tk::x11 {

// The desktop of the X display that DISPLAY names, or null when there is none to open.
os::Desktop* openDesktop();

// The calls of the toolkit as the X11 desktop answers them.
void doEvents();
int runMessageLoop();
void messageBox(const std::string& text, const std::string& caption);
HRGN* heldRegion(HWND window);
void regionChanged(HWND window);
std::optional<standin::RectSet>* clipOf(HDC dc);

}  // namespace tk::x11
