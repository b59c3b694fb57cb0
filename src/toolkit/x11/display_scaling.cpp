// The screen's dots per inch and the scale the game's windows are drawn at; the X11 desktop
// (desktop.cpp) gives the game its screen, work area and dots per inch from them.
#include "toolkit/x11/display_scaling.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "toolkit/x11/connection.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

namespace {

struct ScreenState {
  RECT workArea{};
  standin::ScreenScaling scaling;
};

// Empty until the first reading, which is how known() sees that it must read and refreshWorkArea()
// that there is nothing to compare with.
std::optional<ScreenState>& state() {
  static std::optional<ScreenState> known;
  return known;
}

const ScreenState& known() {
  if (!state()) refreshWorkArea();
  return *state();
}

}  // namespace

int screenDpi() {
  // Worked out once per process, so a later change of the resource has no effect here.
  static const int dpi = [] {
    Display* d = display();
    XrmInitialize();
    const char* resources = XResourceManagerString(d);
    int found = 96;
    if (resources == nullptr) return found;
    XrmDatabase db = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    if (db != nullptr && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) &&
        value.addr != nullptr) {
      // Text without a number gives 0, which fails the range check and leaves 96, while 120.5
      // rounds to 121.
      const double dots = std::strtod(value.addr, nullptr);
      if (dots >= 24 && dots <= 960) found = static_cast<int>(std::lround(dots));
    }
    // value.addr points into the database, so it must be parsed before this.
    if (db != nullptr) XrmDestroyDatabase(db);
    return found;
  }();
  return dpi;
}

const standin::ScreenScaling& scaling() {
  return known().scaling;
}

int groundLine() {
  return known().workArea.bottom;
}

RECT refreshWorkArea() {
  const RECT area = workArea();
  const standin::ScreenScaling now = standin::scalingFor(screenDpi(), area, gameOrigin());
  // Compared before the old state is overwritten; the first reading never counts as a move.
  const bool moved = state() && (state()->workArea.bottom != area.bottom ||
                                 state()->scaling.originX != now.originX ||
                                 state()->scaling.originY != now.originY);
  // Stored before followScreen(), so that scaling() and groundLine() already answer with the new
  // values while the windows follow.
  state() = ScreenState{area, now};
  if (moved) followScreen();
  return area;
}

}  // namespace tk::x11
