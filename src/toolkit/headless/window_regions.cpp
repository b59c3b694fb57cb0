// The region calls that involve a window or a device context: a window region belongs to the
// window once it is set, and a clip region is copied into the device context.
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"
#include "toolkit/headless/region_handles.h"
#include "toolkit/headless/window_table.h"

namespace hl::detail {

namespace {

bool refusing = false;

}  // namespace

void resetWindowRegionHooks() {
  refusing = false;
}

}  // namespace hl::detail

void hl::refuseSetWindowRgn(bool refuse) {
  detail::refusing = refuse;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  (void)redraw;
  HWND__* w = hl::detail::liveWindow(window);
  if (w == nullptr) return 0;
  HRGN__* r = nullptr;
  if (region != nullptr) {
    r = hl::detail::programRegion(region);
    if (r == nullptr) return 0;
  }
  if (hl::detail::refusing) return 0;
  if (HRGN__* previous = hl::detail::anyRegion(w->region)) hl::detail::releaseFromWindow(*previous);
  w->region = region;
  if (r != nullptr) hl::detail::handToWindow(*r);
  return 1;
}

int GetWindowRgn(HWND window, HRGN into) {
  const HWND__* w = hl::detail::liveWindow(window);
  HRGN__* target = hl::detail::programRegion(into);
  if (w == nullptr || target == nullptr || w->region == nullptr) return ERROR;
  target->shape = hl::detail::anyRegion(w->region)->shape;
  return target->shape.complexity();
}

int SelectClipRgn(HDC dc, HRGN region) {
  HWND__* w = hl::detail::windowOfDC(dc);
  if (w == nullptr) return ERROR;
  if (region == nullptr) {
    w->dc.clip.reset();
    return SIMPLEREGION;
  }
  const HRGN__* r = hl::detail::programRegion(region);
  if (r == nullptr) return ERROR;
  w->dc.clip = r->shape;
  return r->shape.complexity();
}
