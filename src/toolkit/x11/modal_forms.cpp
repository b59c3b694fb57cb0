// Forms shown modally: centred in the work area, the program's other windows taking no input,
// and the program's own loop running, ticks included, until the form is unloaded.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/forms_internal.h"
#include "toolkit/linux/modal.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

using os::ModalScope;

void bringModalFormForward() {
  Form* form = os::topModalForm();
  if (form == nullptr || !form->hasNative()) return;
  const auto& window = static_cast<const FormWindow&>(form->native());
  if (window.xid() == 0) return;
  Connection& c = connection();
  // Mapped again, a minimised window is given back by the window manager; then it is asked to
  // make it the active window, as a program does for its own window (source 1).
  XMapRaised(c.display, window.xid());
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window.xid();
  message.xclient.message_type = c.atoms.netActiveWindow;
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(c.display, c.root, 0, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

// The form is unloaded inside the loop, which destroys this object: only locals after the show.
void FormWindow::runModal() {
  Form& form = form_;
  const RECT area = scaling().fromScreen(refreshWorkArea());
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
