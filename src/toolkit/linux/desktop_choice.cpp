// Which desktop the Linux program plays on: Wayland where WAYLAND_DISPLAY names a compositor
// that can show the game (layer surfaces, shared-memory buffers, a seat), X11 otherwise, as
// for GNOME's and weston's sessions through Xwayland.
#include <cstdlib>
#include <string>

#include "toolkit/linux/descriptors.h"
#include "toolkit/linux/desktop.h"
#include "toolkit/linux/give_up.h"
#include "toolkit/linux/program_place.h"
#include "toolkit/wayland/desktop.h"
#include "toolkit/x11/desktop.h"

namespace tk::os {

namespace {

Desktop* chosen = nullptr;

std::string named(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? std::string() : std::string(value);
}

[[noreturn]] void noDisplay() {
  const std::string wayland = named("WAYLAND_DISPLAY"), x = named("DISPLAY");
  std::string why = x.empty() ? "DISPLAY is not set" : "cannot open the X display \"" + x + "\"";
  if (!wayland.empty())
    why = "no Wayland compositor with layer surfaces at \"" + wayland + "\", and " + why;
  giveUp("no display to play on: " + why);
}

}  // namespace

Desktop& desktop() {
  if (chosen == nullptr) {
    // Checked first: the display's connection itself takes one of them.
    requireFreeDescriptors();
    fixProgramPlace();
    chosen = wayland::openDesktop();
    if (chosen == nullptr) chosen = x11::openDesktop();
    if (chosen == nullptr) noDisplay();
  }
  return *chosen;
}

bool desktopChosen() {
  return chosen != nullptr;
}

}  // namespace tk::os
