#include "toolkit/linux/control_painter.h"

#include <algorithm>

#include "toolkit/geometry.h"
#include "toolkit/linux/text.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"

namespace tk::os {

namespace {

using standin::intersection;
using standin::pixelOf;

constexpr std::uint32_t kButtonEdge = 0x696969;
// No colour of 0x00RRGGBB: marks the pixels that a drawing in the game's pixels left alone.
constexpr std::uint32_t kUntouched = 0xFF000000;

bool isEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

void drawLabel(const ScaledPainter& p, const Label& label) {
  RECT box = pixelRect(label);
  p.fill(box, pixelOf(label.backColour));
  if (label.border) {
    p.outline(box, pixelOf(kWindowText));
    // The caption is laid out inside the border: a box of {0, 0, 50, 20} becomes {1, 1, 49, 19}.
    box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  }
  p.text(label.caption(), box, label.font, pixelOf(label.foreColour),
         label.alignment == Alignment::Center ? TextPlacement::TopCentre : TextPlacement::TopLeft);
}

}  // namespace

// The surface is held by reference and must outlive the painter. The scale must be at least 1,
// since line divides by it.
ScaledPainter::ScaledPainter(const standin::Surface& screen, int scale, const RECT& limit)
    : screen_(screen), scale_(scale), limit_(limit) {}

RECT ScaledPainter::onScreen(const RECT& r) const {
  // Right and bottom are exclusive, so rectangles that touch still touch once enlarged: at scale
  // 3, {2, 1, 5, 4} becomes {6, 3, 15, 12}.
  return {r.left * scale_, r.top * scale_, r.right * scale_, r.bottom * scale_};
}

void ScaledPainter::fill(const RECT& r, std::uint32_t colour) const {
  standin::fillRect(screen_, onScreen(r), colour, onScreen(limit_));
}

void ScaledPainter::outline(const RECT& r, std::uint32_t colour) const {
  // Without this a rectangle of no width would still get a one-pixel column from the left and
  // right strips.
  if (isEmpty(r)) return;
  fill({r.left, r.top, r.right, r.top + 1}, colour);
  fill({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  fill({r.left, r.top, r.left + 1, r.bottom}, colour);
  fill({r.right - 1, r.top, r.right, r.bottom}, colour);
}

void ScaledPainter::line(POINT from, POINT to, int thickness, std::uint32_t colour) const {
  if (scale_ == 1) {
    standin::drawLine(screen_, from, to, thickness, colour, limit_);
    return;
  }
  // Drawn in the game's pixels on a scratch of the limit's size, then each pixel it set put
  // on the screen as a square.
  const RECT area = intersection(limit_, {0, 0, screen_.width / scale_, screen_.height / scale_});
  // The screen's size is divided rounding down, so a partial game pixel at the edge is left out:
  // 1000 pixels at scale 3 give 333. An empty area must stop here, before its size is used to
  // allocate the scratch.
  if (isEmpty(area)) return;
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(width) * height, kUntouched);
  const standin::Surface s{width, height, &scratch, nullptr};
  // The ends move by the area's corner, as the scratch starts at (0, 0): with area.left 10, an x
  // of 12 becomes 2.
  standin::drawLine(s, {from.x - area.left, from.y - area.top}, {to.x - area.left, to.y - area.top},
                    thickness, colour, {0, 0, width, height});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (const std::uint32_t v = scratch[static_cast<std::size_t>(y) * width + x]; v != kUntouched)
        fill({area.left + x, area.top + y, area.left + x + 1, area.top + y + 1}, v);
}

void ScaledPainter::picture(const Picture& picture, int x, int y, const RECT& within) const {
  if (picture.empty()) return;
  if (scale_ == 1) {
    standin::drawPicture(screen_, picture, x, y, intersection(limit_, within));
    return;
  }
  const auto& source = static_cast<const standin::PixelPicture&>(picture.native());
  // The loops run over the destination, already cut, so px - x and py - y stay inside the source.
  // A picture at x = -5 with a limit starting at 0 is read from its column 5.
  const RECT r =
      intersection(intersection(limit_, within), {x, y, x + source.width(), y + source.height()});
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px)
      if (source.opaque(px - x, py - y)) fill({px, py, px + 1, py + 1}, source.at(px - x, py - y));
}

void ScaledPainter::pixels(const std::vector<std::uint32_t>& image, int width,
                           const RECT& area) const {
  // Rows are copied straight into memory with no further check, so the area cut to the limit must
  // lie within both the image and the screen.
  const RECT r = intersection(area, limit_);
  const int s = scale_;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* from = image.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::uint32_t* to = screen_.pixels->data() + static_cast<std::ptrdiff_t>(y) * s * screen_.width;
    if (s == 1) {
      std::copy(from + r.left, from + r.right, to + r.left);
      continue;
    }
    // The first screen row is widened from the image, then copied to the s - 1 rows below it. At
    // scale 3 the game's column 4 fills columns 12 to 14.
    for (int x = r.left; x < r.right; ++x) std::fill_n(to + x * s, s, from[x]);
    for (int row = 1; row < s; ++row)
      std::copy_n(to + r.left * s, (r.right - r.left) * s, to + row * screen_.width + r.left * s);
  }
}

void ScaledPainter::text(const std::string& utf8, const RECT& box, const Font& font,
                         std::uint32_t colour, standin::TextPlacement placement) const {
  drawText(screen_, utf8, onScreen(box), font, colour, placement, onScreen(limit_));
}

void drawButton(const ScaledPainter& p, const RECT& box, const std::string& caption,
                const Font& font, bool isDefault) {
  p.fill(box, pixelOf(kButtonFace));
  p.outline(box, isDefault ? 0x000000 : kButtonEdge);
  // A default button has a black outer ring, so its usual edge moves one pixel inwards.
  if (isDefault) p.outline({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kButtonEdge);
  p.text(caption, box, font, pixelOf(kButtonText), TextPlacement::Middle);
}

void drawControls(const ScaledPainter& p, const Form& form, const RECT& area) {
  const auto& controls = form.controls();  // topmost first
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const Control* control = *it;
    if (!control->visible()) continue;
    const RECT box = pixelRect(*control);
    const RECT overlap = intersection(box, area);
    // A control that may draw outside its bounds is not skipped on their account; the painter's
    // limit cuts it instead.
    if (control->drawsWithinBounds() && isEmpty(overlap)) continue;
    if (const auto* label = dynamic_cast<const Label*>(control))
      drawLabel(p, *label);
    else if (const auto* image = dynamic_cast<const Image*>(control))
      p.picture(image->picture, box.left, box.top, overlap);
    else if (const auto* line = dynamic_cast<const Line*>(control))
      p.line({pixelsX(line->x1), pixelsY(line->y1)}, {pixelsX(line->x2), pixelsY(line->y2)},
             line->widthPixels, pixelOf(line->colour));
    else if (const auto* button = dynamic_cast<const CommandButton*>(control))
      drawButton(p, box, button->caption, button->font, button->isDefault);
  }
}

}  // namespace tk::os
