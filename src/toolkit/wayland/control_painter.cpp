/*
 * Paints a form's controls in software onto a surface. drawControls walks them from the bottom of
 * the stack up, passes over what is hidden or outside the area, and picks a painter by the
 * control's dynamic type. The painters take a clip rectangle, so a partial repaint keeps to its
 * area. drawButton needs only a box and a caption, so it also serves buttons that are no control
 * of a form.
 */
#include "toolkit/wayland/control_painter.h"

#include "toolkit/geometry.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"
#include "toolkit/wayland/text.h"

namespace tk::wayland {

namespace {

using standin::fillRect;
using standin::intersection;
using standin::outlineRect;
using standin::pixelOf;

constexpr std::uint32_t kButtonEdge = 0x696969;

void drawLabel(const standin::Surface& s, const Label& label, const RECT& area) {
  RECT box = pixelRect(label);
  fillRect(s, box, pixelOf(label.backColour), area);
  if (label.border) {
    outlineRect(s, box, pixelOf(kWindowText), area);
    // The caption starts inside the outline: a box from 10 to 50 leaves 11 to 49 for the text.
    box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  }
  drawText(s, label.caption(), box, label.font, pixelOf(label.foreColour),
           label.alignment == Alignment::Center ? TextPlacement::TopCentre : TextPlacement::TopLeft,
           area);
}

void drawLine(const standin::Surface& s, const Line& line, const RECT& area) {
  standin::drawLine(s, {pixelsX(line.x1), pixelsY(line.y1)}, {pixelsX(line.x2), pixelsY(line.y2)},
                    line.widthPixels, pixelOf(line.colour), area);
}

}  // namespace

void drawButton(const standin::Surface& s, const RECT& box, const std::string& caption,
                const Font& font, bool isDefault, const RECT& limit) {
  fillRect(s, box, pixelOf(kButtonFace), limit);
  outlineRect(s, box, isDefault ? 0x000000 : kButtonEdge, limit);
  // The default button's outer ring is black, so the usual edge moves one pixel in. The caption is
  // still placed in the full box and does not shift.
  if (isDefault)
    outlineRect(s, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kButtonEdge, limit);
  drawText(s, caption, box, font, pixelOf(kButtonText), TextPlacement::Middle, limit);
}

void drawControls(const standin::Surface& s, const Form& form, const RECT& area) {
  const auto& controls = form.controls();  // topmost first
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const Control* control = *it;
    if (!control->visible()) continue;
    const RECT box = pixelRect(*control);
    const RECT overlap = intersection(box, area);
    // An empty overlap rules out only controls that keep within their bounds; one that may draw
    // outside them goes on and is cut by the area instead.
    if (control->drawsWithinBounds() &&
        (overlap.left == overlap.right || overlap.top == overlap.bottom))
      continue;
    if (const auto* label = dynamic_cast<const Label*>(control))
      drawLabel(s, *label, area);
    else if (const auto* image = dynamic_cast<const Image*>(control))
      standin::drawPicture(s, image->picture, box.left, box.top, overlap);
    else if (const auto* line = dynamic_cast<const Line*>(control))
      drawLine(s, *line, area);
    else if (const auto* button = dynamic_cast<const CommandButton*>(control))
      drawButton(s, box, button->caption, button->font, button->isDefault, area);
  }
}

}  // namespace tk::wayland
