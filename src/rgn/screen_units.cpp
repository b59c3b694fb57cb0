#include "rgn/screen_units.h"

#include <cmath>
#include <limits>

#include "rgn/runtime_errors.h"
#include "toolkit/app.h"
#include "winapi.h"

std::int32_t RoundToLong(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max()))
    OverflowError();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t TwipToPixelX(std::int32_t twips) {
  return RoundToLong(static_cast<double>(twips) / static_cast<double>(tk::twipsPerPixelX()));
}

std::int32_t TwipToPixelY(std::int32_t twips) {
  return RoundToLong(static_cast<double>(twips) / static_cast<double>(tk::twipsPerPixelY()));
}

// The work area's bottom edge, not the full-screen client height plus a caption: Wine reports
// the latter 56 pixels too tall on a desktop whose window manager owns the taskbar, and a
// height alone would leave the game in mid-air above a taskbar at the top of the screen.
std::int32_t GetGroundY() {
  const float factor = tk::twipsPerPixelY();
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  return RoundToLong(static_cast<double>(factor) * static_cast<double>(workArea.bottom));
}
