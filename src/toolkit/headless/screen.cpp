// The virtual screen: its size, dots per inch, work area and caption height, as the system
// metrics and the toolkit's twips-per-pixel factors report them.
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"

namespace {

hl::ScreenSetup& current() {
  static auto* screen = new hl::ScreenSetup;
  return *screen;
}

}  // namespace

namespace hl {

const ScreenSetup& screen() {
  return current();
}

void detail::setScreen(const ScreenSetup& screen) {
  current() = screen;
}

}  // namespace hl

namespace tk {

float twipsPerPixelX() {
  return 1440.0f / static_cast<float>(current().dpi);
}
float twipsPerPixelY() {
  return 1440.0f / static_cast<float>(current().dpi);
}

}  // namespace tk

int GetSystemMetrics(int index) {
  const hl::ScreenSetup& s = current();
  switch (index) {
    case SM_CXSCREEN:
      return s.width;
    case SM_CYSCREEN:
      return s.height;
    case SM_CYCAPTION:
      return s.captionHeight;
    case SM_CYFULLSCREEN:
      // The client height of a maximised window: the work area less one caption.
      return (s.workArea.bottom - s.workArea.top) - s.captionHeight;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT param, PVOID out, UINT winIni) {
  (void)param;
  (void)winIni;
  if (action != SPI_GETWORKAREA || out == nullptr) return FALSE;
  *static_cast<RECT*>(out) = current().workArea;
  return TRUE;
}
