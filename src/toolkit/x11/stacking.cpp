/*
 * Puts a window directly below the first panel in the list that is not managed, or on top of the
 * stack when there is none.
 */
#include "toolkit/x11/stacking.h"

#include "toolkit/x11/screen.h"

namespace tk::x11 {

void placeInStackingOrder(::Window window) {
  Display* d = display();
  for (const Panel& panel : panelsOnPrimaryMonitor()) {
    if (panel.managed) continue;
    XWindowChanges changes{};
    changes.sibling = panel.window;
    changes.stack_mode = Below;
    XConfigureWindow(d, window, CWSibling | CWStackMode, &changes);
    return;
  }
  XRaiseWindow(d, window);
}

}  // namespace tk::x11
