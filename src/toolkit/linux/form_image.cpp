/*
 * Paints one area of a form from the bottom up, through a single painter: first the kept image or
 * the back colour, then the controls.
 */
#include "toolkit/linux/form_image.h"

#include "toolkit/linux/control_painter.h"
#include "toolkit/standins/colours.h"

namespace tk::os {

RECT composeForm(const Form& form, const std::vector<std::uint32_t>& image, int width,
                 std::vector<std::uint32_t>& composed, int scale, const RECT& area) {
  // The height comes from the image's size, whichever background is drawn; a width of 0 gives a
  // height of 0 instead of a division by zero.
  const int height = width > 0 ? static_cast<int>(image.size()) / width : 0;
  const standin::Surface surface{width * scale, height * scale, &composed, nullptr};
  const ScaledPainter painter(surface, scale, area);
  if (form.autoRedraw())
    painter.pixels(image, width, area);
  else
    painter.fill(area, standin::pixelOf(form.design().backColour));
  drawControls(painter, form, area);
  return painter.onScreen(area);
}

}  // namespace tk::os
