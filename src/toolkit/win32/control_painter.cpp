/*
 * Paints with GDI straight into the caller's device context. drawControls walks the form's
 * controls, skips what is hidden or outside the area, and hands the others by type to a helper.
 * Each helper puts back the selected objects and the clipping it changed, so that one control
 * doesn't disturb the next.
 */
#include "toolkit/win32/control_painter.h"

#include <algorithm>

#include "toolkit/geometry.h"
#include "toolkit/win32/colour.h"
#include "toolkit/win32/fonts.h"
#include "toolkit/win32/native_picture.h"
#include "toolkit/win32/text.h"

namespace tk::win32 {

namespace {

void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void drawLabel(HDC dc, const Label& label) {
  RECT rect = pixelRect(label);
  fillRect(dc, rect, resolveColour(label.backColour));
  if (label.border) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(dc, &rect, frame);
    DeleteObject(frame);
    // The text rectangle shrinks by the frame's one pixel on each side, so that the text stays off
    // the border.
    InflateRect(&rect, -1, -1);
  }
  const std::wstring text = widen(label.caption());
  // The font belongs to the cache behind fontFor: it is deselected afterwards but not deleted.
  HGDIOBJ previousFont = SelectObject(dc, fontFor(label.font));
  SetTextColor(dc, resolveColour(label.foreColour));
  SetBkMode(dc, TRANSPARENT);
  const UINT align = label.alignment == Alignment::Center ? DT_CENTER : DT_LEFT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_WORDBREAK | DT_NOPREFIX | align);
  SelectObject(dc, previousFont);
}

void drawImage(HDC dc, const Image& image) {
  const RECT rect = pixelRect(image);
  // IntersectClipRect can only narrow the clipping, so the saved state is what brings the earlier
  // region back for the controls drawn next.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  drawPicture(dc, image.picture, rect.left, rect.top);
  RestoreDC(dc, saved);
}

// A wide line is the 1-pixel line swept by a square of its width, an even width growing down and
// to the right: the same pixels on every system, where wide pens differ in which side they grow.
void drawLine(HDC dc, const Line& line) {
  const int width = std::max(line.widthPixels, 1);
  // Width 3 gives back 1 and offsets -1 to 1; width 4 also gives back 1, but offsets -1 to 2, the
  // extra pixel lying right and below.
  const int back = (width - 1) / 2;
  const COLORREF colour = resolveColour(line.colour);
  const POINT from{pixelsX(line.x1), pixelsY(line.y1)};
  const POINT to{pixelsX(line.x2), pixelsY(line.y2)};
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  for (int dx = -back; dx < width - back; ++dx) {
    for (int dy = -back; dy < width - back; ++dy) {
      MoveToEx(dc, from.x + dx, from.y + dy, nullptr);
      LineTo(dc, to.x + dx, to.y + dy);
      SetPixelV(dc, to.x + dx, to.y + dy, colour);  // LineTo leaves out the end point
    }
  }
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

void drawControls(HDC dc, const Form& form, const RECT& area) {
  const auto& controls = form.controls();
  // The front of the list is the top of the stack, so it is drawn last.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const Control* control = *it;
    if (!control->visible()) continue;
    RECT overlap{};
    const RECT bounds = pixelRect(*control);
    // A control that may draw outside its bounds can't be ruled out by them, so it is drawn
    // whatever the area.
    if (control->drawsWithinBounds() && !IntersectRect(&overlap, &bounds, &area)) continue;
    if (auto* label = dynamic_cast<const Label*>(control))
      drawLabel(dc, *label);
    else if (auto* image = dynamic_cast<const Image*>(control))
      drawImage(dc, *image);
    else if (auto* line = dynamic_cast<const Line*>(control))
      drawLine(dc, *line);
  }
}

}  // namespace tk::win32
