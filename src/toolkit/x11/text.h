// Text in the faces, sizes and weights that the forms name, opened through Xft
// and laid out as linux/text.h lays it out.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/linux/text.h"
#include "toolkit/types.h"
#include "toolkit/x11/fonts.h"

namespace tk::x11 {

using os::TextPlacement;

inline void drawText(const standin::Surface& surface, const std::string& utf8, const RECT& box,
                     const Font& font, std::uint32_t colour, TextPlacement placement,
                     const RECT& limit) {
  os::drawText(surface, utf8, box, loadFont(font), colour, placement, limit);
}

// The width of one line of the text and the height of a line, in pixels.
inline int textWidth(const std::string& utf8, const Font& font) {
  return os::textWidth(utf8, loadFont(font));
}
inline int lineHeight(const Font& font) {
  return loadFont(font).height();
}

}  // namespace tk::x11
