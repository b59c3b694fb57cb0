// A picture of the whole virtual screen, as the player would see it.
#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/forms_internal.h"
#include "toolkit/geometry.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/glyphs.h"
#include "toolkit/headless/window_table.h"
#include "toolkit/standins/canvas.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"
#include "toolkit/standins/region_handles.h"

namespace hl::detail {

using standin::anyRegion;
using standin::drawLine;
using standin::drawPicture;
using standin::fillRect;
using standin::intersection;
using standin::outlineRect;
using standin::pixelOf;
using standin::Surface;

namespace {

constexpr std::uint32_t kFrameColour = 0xD4D0C8;
constexpr std::uint32_t kDarkEdge = 0x404040;
constexpr std::uint32_t kButtonEdge = 0x696969;

// Each character position from layoutText becomes a solid block of glyph size, not a letter shape.
// Blocks are cut to both the text's own box and the limit, so a long caption ends at the edge of
// its box.
void drawText(const Surface& s, const std::string& text, const RECT& box, TextPlacement placement,
              std::uint32_t colour, const RECT& limit) {
  const RECT inBox = intersection(box, limit);
  for (const POINT& p : layoutText(text, box, placement))
    fillRect(s, {p.x, p.y, p.x + kGlyphWidth, p.y + kGlyphHeight}, colour, inBox);
}

// A control's box in window pixels, the client area's origin added.
RECT boxOf(const tk::Control& c, POINT origin) {
  const RECT box = tk::pixelRect(c);
  return {origin.x + box.left, origin.y + box.top, origin.x + box.right, origin.y + box.bottom};
}

// The control's dynamic type picks the drawing, and a control of another kind leaves no pixels.
// Each branch passes the client rectangle as a limit, so a control that sticks out of the form
// can't paint over the frame.
void drawControl(const Surface& s, const tk::Control& control, POINT origin, const RECT& client) {
  const RECT box = boxOf(control, origin);
  if (const auto* label = dynamic_cast<const tk::Label*>(&control)) {
    fillRect(s, box, pixelOf(label->backColour), client);
    RECT textBox = box;
    if (label->border) {
      outlineRect(s, box, pixelOf(tk::kWindowText), client);
      // The text moves in by the one-pixel outline: a box from 10 to 50 leaves 11 to 49.
      textBox = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    }
    drawText(s, label->caption(), textBox,
             label->alignment == tk::Alignment::Center ? TextPlacement::TopCentre
                                                       : TextPlacement::TopLeft,
             pixelOf(label->foreColour), client);
  } else if (const auto* image = dynamic_cast<const tk::Image*>(&control)) {
    // The picture keeps its own size: a larger one is cut at the control's box, a smaller one
    // leaves the rest as it was.
    drawPicture(s, image->picture, box.left, box.top, intersection(box, client));
  } else if (const auto* line = dynamic_cast<const tk::Line*>(&control)) {
    drawLine(s, {origin.x + tk::pixelsX(line->x1), origin.y + tk::pixelsY(line->y1)},
             {origin.x + tk::pixelsX(line->x2), origin.y + tk::pixelsY(line->y2)},
             line->widthPixels, pixelOf(line->colour), client);
  } else if (const auto* button = dynamic_cast<const tk::CommandButton*>(&control)) {
    fillRect(s, box, pixelOf(tk::kButtonFace), client);
    outlineRect(s, box, button->isDefault ? 0x000000 : kButtonEdge, client);
    drawText(s, button->caption, box, TextPlacement::Middle, pixelOf(tk::kButtonText), client);
  }
}

// Fills the whole window, client area included, so it has to run before the client area is
// painted.
void drawFrame(const Surface& s, const HWND__& w) {
  const RECT all{0, 0, s.width, s.height};
  fillRect(s, all, kFrameColour, all);
  outlineRect(s, all, kDarkEdge, all);
  const FrameInsets f = frameInsets(w);
  // With a caption height of 20 the title runs from row 3 up to, but not including, row 23.
  const RECT title{f.left, kFrameBorder, s.width - f.right, f.top};
  fillRect(s, title, pixelOf(tk::kSystemColourFlag | 2), all);
  const RECT close = closeBox(w);
  drawText(s, w.form->design().caption, {title.left, title.top, close.left - 2, title.bottom},
           TextPlacement::TopLeft, pixelOf(tk::kSystemColourFlag | 9), all);
  fillRect(s, close, pixelOf(tk::kButtonFace), all);
  outlineRect(s, close, kDarkEdge, all);
  // Right and bottom edges are exclusive, hence 4 there against 3 at the left and top: a box from
  // 10 to 26 gets a cross from 13 to 22, three pixels free on either side.
  drawLine(s, {close.left + 3, close.top + 3}, {close.right - 4, close.bottom - 4}, 1, 0, close);
  drawLine(s, {close.right - 4, close.top + 3}, {close.left + 3, close.bottom - 4}, 1, 0, close);
}

// Paints one window into its own buffer, in window coordinates and without regard to its region or
// the screen; hl::render cuts it afterwards. The order matters: frame, then client background,
// then controls.
std::vector<std::uint32_t> paintWindow(const HWND__& w, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
  const Surface s{width, height, &pixels, nullptr};
  if (w.framed) drawFrame(s, w);
  const FrameInsets f = frameInsets(w);
  const RECT client{f.left, f.top, f.left + w.clientWidth, f.top + w.clientHeight};
  const tk::Form& form = *w.form;
  if (form.autoRedraw()) {
    // The image has rows of clientWidth pixels and the buffer rows of the outer width, so rows are
    // copied singly. For a framed window with a client width of 100 and a caption of 20, the outer
    // width is 106 and image row 0 lands at 23 * 106 + 3 = 2441. The image must hold clientWidth *
    // clientHeight pixels.
    for (int y = 0; y < w.clientHeight; ++y)
      std::copy_n(w.image.begin() + static_cast<std::ptrdiff_t>(y) * w.clientWidth, w.clientWidth,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + f.top) * width + f.left);
  } else {
    fillRect(s, client, pixelOf(form.design().backColour), client);
  }
  const auto& controls = form.controls();  // topmost first
  // Walked backwards, so that the topmost control is painted last and covers the others.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    if ((*it)->visible()) drawControl(s, **it, {f.left, f.top}, client);
  return pixels;
}

}  // namespace

}  // namespace hl::detail

// Windows are painted from the bottom of the stacking order up, each overwriting what lies below
// it, on a screen first filled with the desktop colour.
hl::Image hl::render() {
  using namespace detail;
  const ScreenSetup& setup = screen();
  Image shot;
  shot.width = setup.width;
  shot.height = setup.height;
  shot.pixels.assign(static_cast<std::size_t>(shot.width) * shot.height, kDesktopColour);
  std::vector<HWND__*> stack = stackingTopFirst();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const HWND__& w = **it;
    if (!w.visible || !tk::detail::isLoaded(*w.form)) continue;
    const int width = outerWidth(w), height = outerHeight(w);
    const std::vector<std::uint32_t> pixels = paintWindow(w, width, height);
    // What shows: the window's region (or the whole window), cut to the window and the screen.
    const RECT whole{0, 0, width, height};
    // This is the screen's rectangle in window coordinates. A window at x = -10 on a screen 800
    // wide gets 10 to 810, so its first ten columns are dropped and the index into the shot stays
    // in range.
    const RECT onScreen = intersection(whole, {-w.x, -w.y, shot.width - w.x, shot.height - w.y});
    const HRGN__* region = anyRegion(w.region);
    // No region means the whole window shows, while a region without rectangles shows nothing.
    const std::vector<RECT> parts = region != nullptr ? region->shape.rects() : std::vector{whole};
    for (const RECT& part : parts) {
      const RECT r = intersection(part, onScreen);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          shot.pixels[static_cast<std::size_t>(w.y + y) * shot.width + w.x + x] =
              pixels[static_cast<std::size_t>(y) * width + x];
    }
  }
  return shot;
}
