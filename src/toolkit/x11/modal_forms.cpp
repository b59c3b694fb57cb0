// Forms shown modally: centred in the work area, the program's other windows taking no input,
// and the program's own loop running, ticks included, until the form is unloaded.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/forms_internal.h"
#include "toolkit/linux/modal.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

using os::ModalScope;

// The form is unloaded inside the loop, which destroys this object: only locals after the show.
void FormWindow::runModal() {
  Form& form = form_;
  const RECT area = workArea();
  // The client area centred, with room for the window manager's title bar above it.
  const int x = area.left + (area.right - area.left - width_) / 2;
  const int y = area.top + (area.bottom - area.top - height_ + kCaptionHeight) / 2;
  // Through the form, so that its left and top in twips say where it is.
  form.move(static_cast<int>(std::lround(x * twipsPerPixelX())),
            static_cast<int>(std::lround(y * twipsPerPixelY())));
  ModalScope scope(form);
  form.show();
  while (detail::isLoaded(form)) {
    XEvent event;
    if (nextEvent(event, true)) dispatchEvent(event);
  }
}

}  // namespace tk::x11
