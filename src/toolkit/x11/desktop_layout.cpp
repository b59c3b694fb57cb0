/*
 * Turns the edge widths panels announce into strips of the screen and cuts those strips off a
 * monitor's rectangle. The two strut readers yield reservations tagged with an edge,
 * reachingShownPanel can deepen them, and standingArea applies them one by one to the monitor that
 * primaryMonitor picks. Rectangles are half-open, right and bottom exclusive, and the functions
 * keep no state between calls.
 */
#include "toolkit/x11/desktop_layout.h"

#include <algorithm>

namespace tk::x11 {

namespace {

bool isEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

RECT intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

LONG asLong(long v) {
  return static_cast<LONG>(v);
}

}  // namespace

// A bottom width of 40 with a span of 0 to 1919 on a 1920 x 1080 screen gives {0, 1040, 1920,
// 1080}.
std::vector<Reservation> partialStrutReservations(const long (&v)[12], const RECT& screen) {
  std::vector<Reservation> out;
  // The spans' last row or column is inside the strip.
  if (v[0] > 0)
    out.push_back(
        {Edge::Left, {screen.left, asLong(v[4]), asLong(screen.left + v[0]), asLong(v[5] + 1)}});
  if (v[1] > 0)
    out.push_back(
        {Edge::Right, {asLong(screen.right - v[1]), asLong(v[6]), screen.right, asLong(v[7] + 1)}});
  if (v[2] > 0)
    out.push_back(
        {Edge::Top, {asLong(v[8]), screen.top, asLong(v[9] + 1), asLong(screen.top + v[2])}});
  if (v[3] > 0)
    out.push_back(
        {Edge::Bottom,
         {asLong(v[10]), asLong(screen.bottom - v[3]), asLong(v[11] + 1), screen.bottom}});
  // A span whose last value lies before its first leaves an empty strip, which is dropped here.
  std::erase_if(out, [](const Reservation& r) { return isEmpty(r.rect); });
  return out;
}

std::vector<Reservation> plainStrutReservations(const long (&v)[4], const RECT& panel) {
  std::vector<Reservation> out;
  if (isEmpty(panel)) return out;
  const Edge edges[] = {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom};
  // Only whether a width is positive counts; its size is not used, as the panel's rectangle gives
  // the depth.
  for (int i = 0; i < 4; ++i)
    if (v[i] > 0) out.push_back({edges[i], panel});
  return out;
}

// Moves only the inner edge, and only further into the screen, so a strip never shrinks. A bottom
// strip from 1040 to 1080 with a panel showing from 1020 to 1070 becomes 1020 to 1080.
std::vector<Reservation> reachingShownPanel(std::vector<Reservation> reservations,
                                            const RECT& shown) {
  for (Reservation& r : reservations) {
    // Only what shows along the strip and reaches into it moves the strip's inner edge.
    RECT& strip = r.rect;
    const bool acrossRows = r.edge == Edge::Top || r.edge == Edge::Bottom;
    const bool along = acrossRows ? shown.left < strip.right && strip.left < shown.right
                                  : shown.top < strip.bottom && strip.top < shown.bottom;
    if (!along) continue;
    switch (r.edge) {
      case Edge::Left:
        if (shown.left < strip.right) strip.right = std::max(strip.right, shown.right);
        break;
      case Edge::Right:
        if (shown.right > strip.left) strip.left = std::min(strip.left, shown.left);
        break;
      case Edge::Top:
        if (shown.top < strip.bottom) strip.bottom = std::max(strip.bottom, shown.bottom);
        break;
      case Edge::Bottom:
        if (shown.bottom > strip.top) strip.top = std::min(strip.top, shown.top);
        break;
    }
  }
  return reservations;
}

RECT primaryMonitor(const std::vector<Monitor>& monitors, const RECT& screen) {
  // A monitor with an empty rectangle is passed over even when it is marked primary.
  for (const Monitor& m : monitors)
    if (m.primary && !isEmpty(m.rect)) return m.rect;
  for (const Monitor& m : monitors)
    if (!isEmpty(m.rect)) return m.rect;
  return screen;
}

RECT standingArea(const RECT& monitor, const RECT& screen,
                  const std::vector<Reservation>& reservations,
                  const std::optional<RECT>& netWorkArea) {
  if (reservations.empty()) {
    if (netWorkArea && within(*netWorkArea, screen)) {
      const RECT cut = intersection(monitor, *netWorkArea);
      // A work area that misses this monitor leaves an empty cut, and the whole monitor is used.
      if (!isEmpty(cut)) return cut;
    }
    return monitor;
  }
  RECT area = monitor;
  for (const Reservation& r : reservations) {
    // Strips are measured on the whole screen, so each is clipped to the monitor before its inner
    // edge is used.
    const RECT on = intersection(r.rect, monitor);
    if (isEmpty(on)) continue;  // a panel of another monitor
    // The cut is tried on a copy so that it can be discarded. Two strips at one edge do not add
    // up: the max or min keeps the deeper one.
    RECT cut = area;
    switch (r.edge) {
      case Edge::Left:
        cut.left = std::max(cut.left, on.right);
        break;
      case Edge::Right:
        cut.right = std::min(cut.right, on.left);
        break;
      case Edge::Top:
        cut.top = std::max(cut.top, on.bottom);
        break;
      case Edge::Bottom:
        cut.bottom = std::min(cut.bottom, on.top);
        break;
    }
    // A panel that would leave nothing is no panel to stand on.
    if (!isEmpty(cut)) area = cut;
  }
  return area;
}

}  // namespace tk::x11
