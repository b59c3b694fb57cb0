// The screen as the X server and the desktop's window manager describe it.
#pragma once

#include <vector>

#include "toolkit/x11/connection.h"
#include "toolkit/x11/desktop_layout.h"
#include "winapi.h"

namespace tk::x11 {

// Where the game stands, in the screen's pixels: the primary monitor less what the panels on it
// reserve (see desktop_layout.h). Read once and kept until the desktop tells of a change.
RECT workArea();
// The screen pixel of the game's pixel (0, 0): the primary monitor's top-left corner, as
// Windows counts every position from its primary monitor's corner.
POINT gameOrigin();
// The primary monitor, in the screen's pixels.
RECT primaryMonitorRect();
RECT screenRect();

// A mapped top-level window of another program that reserves a strip of the screen.
struct Panel {
  ::Window window = 0;   // the child of the root window that holds it
  bool managed = false;  // one of the window manager's clients, stacked by it
  RECT rect{};           // on the screen
};
// The panels on the primary monitor, bottom of the stacking order first.
std::vector<Panel> panelsOnPrimaryMonitor();

// Whether a window of another program shown in fullscreen stands on the primary monitor: it
// covers the game, as on Windows.
bool fullscreenWindowOver();

// The panels of other programs at the primary monitor's bottom edge, where they stand now: an
// auto-hidden one slides out over the game and back (screen pixels).
std::vector<RECT> bottomPanelsNow();

// Takes an event that tells of a change of the monitors or of the work area: what the game
// stands on is read afresh when next asked for. Whether the event was one of those.
bool takeDesktopEvent(const XEvent& event);

// The height of a dialog's title bar, as the system metrics report it.
inline constexpr int kCaptionHeight = 19;

}  // namespace tk::x11
