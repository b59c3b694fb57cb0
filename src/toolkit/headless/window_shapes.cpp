// The windows of the in-memory desktop as the shared region calls see them, and the region
// accounting that a test reads.
#include "toolkit/standins/window_shapes.h"

#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"
#include "toolkit/headless/window_table.h"
#include "toolkit/standins/region_handles.h"

HRGN* standin::heldRegion(HWND window) {
  HWND__* w = hl::detail::liveWindow(window);
  return w == nullptr ? nullptr : &w->region;
}

// The desktop is drawn from the windows' state whenever it is looked at.
void standin::regionChanged(HWND) {}

std::optional<standin::RectSet>* standin::clipOf(HDC dc) {
  HWND__* w = hl::detail::windowOfDC(dc);
  return w == nullptr ? nullptr : &w->dc.clip;
}

void hl::detail::resetWindowRegionHooks() {
  standin::refuseWindowRegions(false);
}

void hl::refuseSetWindowRgn(bool refuse) {
  standin::refuseWindowRegions(refuse);
}

int hl::liveRegions() {
  return standin::liveRegions();
}

int hl::regionMisuse() {
  return standin::regionMisuse();
}

int hl::keptRegions() {
  return standin::keptRegions();
}

std::vector<RECT> hl::regionRects(HRGN region) {
  const HRGN__* r = standin::anyRegion(region);
  return r == nullptr ? std::vector<RECT>{} : r->shape.rects();
}
