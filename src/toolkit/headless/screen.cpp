// The virtual screen: its size, dots per inch, work area and caption height, as the system
// metrics and the toolkit's twips-per-pixel factors report them.
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"
#include "toolkit/screen_change.h"
#include "toolkit/standins/system_metrics.h"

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

void setWorkArea(const RECT& workArea) {
  current().workArea = workArea;
  tk::detail::screenChanged();
}

void changeScreen(int width, int height, const RECT& workArea) {
  current().width = width;
  current().height = height;
  setWorkArea(workArea);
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

int standin::screenWidth() {
  return current().width;
}
int standin::screenHeight() {
  return current().height;
}
RECT standin::workArea() {
  return current().workArea;
}
int standin::captionHeight() {
  return current().captionHeight;
}
