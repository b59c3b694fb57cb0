// The region calls that involve a window or a device context: a window region belongs to the
// window once it is set, and a clip region is copied into the device context.
#include "toolkit/standins/region_handles.h"
#include "toolkit/standins/window_shapes.h"

namespace standin {

namespace {

bool refusing = false;

}  // namespace

void refuseWindowRegions(bool refuse) {
  refusing = refuse;
}

}  // namespace standin

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  (void)redraw;
  HRGN* held = standin::heldRegion(window);
  if (held == nullptr) return 0;
  HRGN__* r = nullptr;
  if (region != nullptr) {
    r = standin::programRegion(region);
    if (r == nullptr) return 0;
  }
  if (standin::refusing) return 0;
  // As the system does, the region the window held before is freed.
  standin::releaseFromWindow(*held);
  *held = region;
  if (r != nullptr) standin::handToWindow(*r);
  standin::regionChanged(window);
  return 1;
}

int GetWindowRgn(HWND window, HRGN into) {
  HRGN* held = standin::heldRegion(window);
  HRGN__* target = standin::programRegion(into);
  if (held == nullptr || target == nullptr || *held == nullptr) return ERROR;
  target->shape = standin::anyRegion(*held)->shape;
  return target->shape.complexity();
}

int SelectClipRgn(HDC dc, HRGN region) {
  std::optional<standin::RectSet>* clip = standin::clipOf(dc);
  if (clip == nullptr) return ERROR;
  if (region == nullptr) {
    clip->reset();
    return SIMPLEREGION;
  }
  const HRGN__* r = standin::programRegion(region);
  if (r == nullptr) return ERROR;
  *clip = r->shape;
  return r->shape.complexity();
}
