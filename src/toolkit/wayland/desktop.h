// The Wayland desktop of the Linux program, for compositors that offer layer surfaces.
#pragma once

#include <string>

#include "toolkit/linux/desktop.h"

namespace tk::wayland {

// The desktop of the compositor that WAYLAND_DISPLAY names, or null when there is none that
// offers what the game needs.
os::Desktop* openDesktop();

void messageBox(const std::string& text, const std::string& caption);

}  // namespace tk::wayland
