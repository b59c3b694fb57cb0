// The scripted mouse: presses queued in virtual time and delivered, when the message loop gets
// to them, to whatever window then lies under the point.
#include <stdexcept>

#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/geometry.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/dialogs.h"
#include "toolkit/headless/event_loop.h"
#include "toolkit/headless/window_table.h"

namespace hl::detail {

namespace {

bool inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The topmost visible window whose region holds the point. A form unloaded during the current
// dispatch that is touched again gets a window until it is freed; that one takes nothing.
HWND__* windowAt(POINT at) {
  for (HWND__* w : stackingTopFirst()) {
    if (!w->visible || !tk::detail::isLoaded(*w->form)) continue;
    if (regionContains(w, at.x - w->x, at.y - w->y)) return w;
  }
  return nullptr;
}

}  // namespace

void deliverPress(const Press& press) {
  HWND__* w = windowAt(press.at);
  if (w == nullptr) return;
  tk::Form& form = *w->form;
  // A window disabled by a modal dialog still takes the press from what lies behind it.
  if (const tk::Form* modal = modalForm(); modal != nullptr && modal != &form) return;
  const int x = press.at.x - w->x;
  const int y = press.at.y - w->y;
  if (w->framed) {
    if (press.button == tk::MouseButton::Left && inside(closeBox(*w), x, y)) {
      tk::unload(form, 0);
      return;
    }
    const FrameInsets f = frameInsets(*w);
    const RECT client{f.left, f.top, f.left + w->clientWidth, f.top + w->clientHeight};
    if (!inside(client, x, y)) return;
  }
  const FrameInsets f = frameInsets(*w);
  const int cx = x - f.left;
  const int cy = y - f.top;
  // A press and release of the left button on a command button is its click.
  auto* button = dynamic_cast<tk::CommandButton*>(form.controlAt(cx, cy));
  if (button != nullptr && press.button == tk::MouseButton::Left)
    button->click();
  else
    form.mouseDown(press.button, cx, cy);
}

}  // namespace hl::detail

namespace hl {

void press(int x, int y, tk::MouseButton button) {
  detail::queuePress(now(), {x, y}, button);
}

void pressAt(std::int64_t time, int x, int y, tk::MouseButton button) {
  detail::queuePress(std::max(time, now()), {x, y}, button);
}

void pressControl(const tk::Control& control, tk::MouseButton button) {
  const HWND__* w = detail::windowOf(control.owner());
  if (w == nullptr) throw std::logic_error("pressControl: the control's window is not loaded");
  const detail::FrameInsets f = detail::frameInsets(*w);
  const RECT box = tk::pixelRect(control);
  const int x = w->x + f.left + box.left + (box.right - box.left) / 2;
  const int y = w->y + f.top + box.top + (box.bottom - box.top) / 2;
  press(x, y, button);
}

POINT cursor() {
  return detail::cursorPosition();
}

void closeByUser(const std::string& formName) {
  detail::callProgram([&] {
    for (tk::Form* form : tk::loadedForms())
      if (form->name() == formName) {
        tk::unload(*form, 0);
        return;
      }
  });
}

}  // namespace hl
