/*
 * Supplies the layout rules with real text measures and paints the box they give. Both steps use
 * the same default font, so the painted text matches what was measured; the caller passes the
 * layout from one to the other and must keep the scale the same.
 */
#include "toolkit/linux/message_box_painter.h"

#include "toolkit/linux/control_painter.h"
#include "toolkit/linux/text.h"
#include "toolkit/standins/colours.h"

namespace tk::os {

MessageBoxLayout layOutMessageBox(const std::string& text, int scale) {
  const Font font{};  // the toolkit's default
  // This is the overload that takes the measures. It calls the lambda only before it returns, so
  // holding `font` by reference is enough.
  return layOutMessageBox(
      text, scale, [&](const std::string& line) { return textWidth(line, font); },
      lineHeight(font));
}

std::vector<std::uint32_t> paintMessageBox(const std::string& text, const MessageBoxLayout& box,
                                           int scale) {
  const int s = scale;
  const Font font{};
  // The cast comes first so that the whole product is computed in size_t rather than int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.width) * box.height * s * s,
                                    standin::pixelOf(kButtonFace));
  const standin::Surface surface{box.width * s, box.height * s, &pixels, nullptr};
  const ScaledPainter painter(surface, s, {0, 0, box.width, box.height});
  painter.text(text, box.text, font, standin::pixelOf(kWindowText), TextPlacement::TopLeft);
  drawButton(painter, box.button, "OK", font, true);
  return pixels;
}

}  // namespace tk::os
