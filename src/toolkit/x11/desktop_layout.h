// Where the game stands on a desktop of one or more monitors: on the primary monitor, above the
// panels on it. Rules only, on rectangles of the screen; what the X server and the panels say
// is read elsewhere.
#pragma once

#include <optional>
#include <vector>

#include "winapi.h"

namespace tk::x11 {

struct Monitor {
  RECT rect{};
  bool primary = false;
};

enum class Edge { Left, Right, Top, Bottom };

// A strip of the screen a panel keeps for itself, against one edge.
struct Reservation {
  Edge edge = Edge::Bottom;
  RECT rect{};
};

// What _NET_WM_STRUT_PARTIAL's twelve values reserve: the widths at the left, right, top and
// bottom edges of the screen, then the first and last row or column of each edge's strip.
std::vector<Reservation> partialStrutReservations(const long (&values)[12], const RECT& screen);
// What _NET_WM_STRUT's four widths reserve, taken as the panel's own rectangle at each edge
// named: the plain form spans the whole screen by its rules, yet window managers set it for a
// panel on one monitor, counted from that monitor's edge.
std::vector<Reservation> plainStrutReservations(const long (&values)[4], const RECT& panel);

// A panel's reservations reaching as far as what shows of it (`shown`, its shape on the screen):
// a floating panel stands off the screen's edge with a gap below it and reserves less than what
// it draws, so that its visible edge lies inside the area the strip leaves.
std::vector<Reservation> reachingShownPanel(std::vector<Reservation> reservations,
                                            const RECT& shown);

// The primary monitor; the first without one; the whole screen without monitors.
RECT primaryMonitor(const std::vector<Monitor>& monitors, const RECT& screen);

// The monitor less what the panels reserve on it. Without any reservation, the monitor within
// the desktop's one work area (_NET_WORKAREA) where that lies on the screen; else the monitor.
RECT standingArea(const RECT& monitor, const RECT& screen,
                  const std::vector<Reservation>& reservations,
                  const std::optional<RECT>& netWorkArea);

}  // namespace tk::x11
