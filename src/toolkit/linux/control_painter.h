// The one painter of both Linux desktops: drawing in the game's pixels into a 32-bit pixel image
// at the screen's scale, and the form's lightweight controls drawn with it over the client area,
// as the Windows backend draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/standins/canvas.h"
#include "toolkit/standins/text_layout.h"

namespace tk::os {

// Drawing given in the game's pixels on a surface of the screen's: each pixel of the game as
// scale x scale pixels, exactly, and text in fonts of the screen's size.
// Everything is cut to `limit`, in the game's pixels.
class ScaledPainter {
 public:
  ScaledPainter(const standin::Surface& screen, int scale, const RECT& limit);

  RECT onScreen(const RECT& r) const;
  void fill(const RECT& r, std::uint32_t colour) const;
  // A one-pixel outline just inside the rectangle.
  void outline(const RECT& r, std::uint32_t colour) const;
  void line(POINT from, POINT to, int thickness, std::uint32_t colour) const;
  // The picture's opaque pixels with its top-left at (x, y), cut to `within` as well.
  void picture(const Picture& picture, int x, int y, const RECT& within) const;
  // The area of an image of the game's pixels, `width` wide, at the same place.
  void pixels(const std::vector<std::uint32_t>& image, int width, const RECT& area) const;
  void text(const std::string& utf8, const RECT& box, const Font& font, std::uint32_t colour,
            standin::TextPlacement placement) const;

 private:
  const standin::Surface& screen_;
  int scale_;
  RECT limit_;  // the game's pixels
};

// Draws every visible control that reaches into the painter's limit, bottom first.
void drawControls(const ScaledPainter& painter, const Form& form, const RECT& area);

// A command button's face, edge and caption.
void drawButton(const ScaledPainter& painter, const RECT& box, const std::string& caption,
                const Font& font, bool isDefault);

}  // namespace tk::os
