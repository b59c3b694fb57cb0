#include "toolkit/x11/stacking.h"

#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

namespace {

bool overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The lowest panel in the stacking order, or 0.
::Window lowestPanel() {
  Connection& c = connection();
  ::Window rootReturn = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(c.display, c.root, &rootReturn, &parent, &children, &count)) return 0;
  const RECT screen = screenRect();
  const RECT work = workArea();
  ::Window panel = 0;
  for (unsigned i = 0; i < count && panel == 0; ++i) {  // bottom first
    if (isOwnWindow(children[i])) continue;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(c.display, children[i], &a) || a.map_state != IsViewable) continue;
    const RECT box{a.x, a.y, a.x + a.width + 2 * a.border_width,
                   a.y + a.height + 2 * a.border_width};
    if (overlaps(box, screen) && !overlaps(box, work)) panel = children[i];
  }
  if (children != nullptr) XFree(children);
  return panel;
}

}  // namespace

void standBelowPanel(::Window window) {
  Display* d = display();
  const ::Window panel = lowestPanel();
  if (panel == 0) {
    XRaiseWindow(d, window);
    return;
  }
  XWindowChanges changes{};
  changes.sibling = panel;
  changes.stack_mode = Below;
  XConfigureWindow(d, window, CWSibling | CWStackMode, &changes);
}

}  // namespace tk::x11
