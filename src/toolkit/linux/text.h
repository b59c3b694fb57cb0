// Text in the faces, sizes and weights that the forms name, opened by the desktop the program
// plays on, drawn into pixel surfaces as DrawText draws it: wrapped at word breaks within its
// box, cut at the box.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/linux/glyphs.h"
#include "toolkit/standins/canvas.h"
#include "toolkit/standins/text_layout.h"
#include "toolkit/types.h"

namespace tk::os {

using standin::TextPlacement;

// The text's lines laid out in `box` (surface pixels), each glyph blended in `colour`
// (0x00RRGGBB), cut to `limit` and the surface's clip.
void drawText(const standin::Surface& surface, const std::string& utf8, const RECT& box,
              const Font& font, std::uint32_t colour, TextPlacement placement, const RECT& limit);

// The width of one line of the text and the height of a line, in pixels.
int textWidth(const std::string& utf8, const Font& font);
int lineHeight(const Font& font);

}  // namespace tk::os
