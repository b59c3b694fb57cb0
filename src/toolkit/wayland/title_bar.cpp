/*
 * Draws a caption strip into a subsurface above a dialog and turns left-button presses on it into
 * window moves or a close request. Painting fills a pixel array at logical size, which is then
 * attached at the scale the bar's SurfaceScale holds. The bar's commits wait for the dialog's own
 * commit, so a repaint by itself shows nothing. A registry of live bars lets a surface be traced
 * back to its bar.
 */
#include "toolkit/wayland/title_bar.h"

#include <algorithm>
#include <vector>

#include "toolkit/standins/canvas.h"
#include "toolkit/standins/colours.h"
#include "toolkit/wayland/input.h"
#include "toolkit/wayland/text.h"

namespace tk::wayland {

namespace {

using standin::fillRect;
using standin::pixelOf;

constexpr Colour kActiveCaption = kSystemColourFlag | 2;  // COLOR_ACTIVECAPTION
constexpr Colour kCaptionText = kSystemColourFlag | 9;    // COLOR_CAPTIONTEXT
constexpr Colour kButtonHighlight = kSystemColourFlag | 20;
constexpr Colour kButtonShadow = kSystemColourFlag | 16;
constexpr int kCloseWidth = 16, kCloseHeight = 14;

std::vector<TitleBar*>& allBars() {
  static auto* bars = new std::vector<TitleBar*>;
  return *bars;
}

// A raised button's edges: light above and left, dark below and right.
void drawRaisedEdge(const standin::Surface& s, const RECT& box, const RECT& limit) {
  fillRect(s, {box.left, box.top, box.right, box.top + 1}, pixelOf(kButtonHighlight), limit);
  fillRect(s, {box.left, box.top, box.left + 1, box.bottom}, pixelOf(kButtonHighlight), limit);
  // The dark edges come after the light ones and overwrite them where they meet, so the top-right
  // and bottom-left corner pixels end up black.
  fillRect(s, {box.left, box.bottom - 1, box.right, box.bottom}, 0x000000, limit);
  fillRect(s, {box.right - 1, box.top, box.right, box.bottom}, 0x000000, limit);
  fillRect(s, {box.left + 1, box.bottom - 2, box.right - 1, box.bottom - 1}, pixelOf(kButtonShadow),
           limit);
  fillRect(s, {box.right - 2, box.top + 1, box.right - 1, box.bottom - 1}, pixelOf(kButtonShadow),
           limit);
}

// The close box's cross, two pixels thick, as the system's glyph draws it at this size.
void drawCross(const standin::Surface& s, const RECT& box, const RECT& limit) {
  // In the 16 by 14 close box the cross starts 4 pixels in and 2 down, as (14 - 8 + 1) / 2 - 1 is
  // 2. It covers 8 columns and 8 rows; the clamp below keeps a stroke starting in the last column
  // one pixel wide.
  const int size = 8, left = box.left + (box.right - box.left - size) / 2,
            top = box.top + (box.bottom - box.top - size + 1) / 2 - 1;
  for (int i = 0; i < size; ++i)
    for (const int x : {left + i, left + size - 1 - i})
      fillRect(s, {x, top + i, std::min(x + 2, left + size), top + i + 1}, 0x000000, limit);
}

}  // namespace

// Nothing is painted here: the bar has no picture until paint() runs. The position puts the
// strip's bottom edge on the dialog's top edge and takes effect with the dialog's next commit.
TitleBar::TitleBar(wl_surface* dialog, xdg_toplevel* toplevel, const std::string& title, int width)
    : dialog_(dialog), toplevel_(toplevel), title_(title), width_(width) {
  Globals& g = globals();
  surface_ = wl_compositor_create_surface(g.compositor);
  subsurface_ = wl_subcompositor_get_subsurface(g.subcompositor, surface_, dialog_);
  wl_subsurface_set_position(subsurface_, 0, -kHeight);
  scale_ = std::make_unique<SurfaceScale>(surface_, onScaleChanged, this);
  allBars().push_back(this);
}

TitleBar::~TitleBar() {
  std::erase(allBars(), this);
  forgetSurface(surface_);
  // The scale's listener data points into this object, so it is unregistered while the surface
  // still exists. Once the connection is lost, the Wayland objects are left alone.
  scale_.reset();
  if (connectionLost()) return;
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

TitleBar* TitleBar::of(wl_surface* surface) {
  for (TitleBar* bar : allBars())
    if (surface != nullptr && bar->surface_ == surface) return bar;
  return nullptr;
}

void TitleBar::onScaleChanged(void* data) {
  auto* self = static_cast<TitleBar*>(data);
  self->paint();
  // The bar's new picture shows with the dialog's commit, which may have come before.
  if (!connectionLost()) wl_surface_commit(self->dialog_);
}

void TitleBar::setWidth(int width) {
  if (width == width_) return;
  width_ = width;
  paint();
}

RECT TitleBar::closeBox() const {
  // For a width of 200 this gives top 2, bottom 16, left 182 and right 198. The right and bottom
  // edges are exclusive, so x = 197 still hits and 198 does not.
  const int top = (kHeight - kCloseHeight) / 2;
  return {width_ - 2 - kCloseWidth, top, width_ - 2, top + kCloseHeight};
}

bool TitleBar::onCloseBox(int x, int y) const {
  const RECT box = closeBox();
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

void TitleBar::paint() {
  if (connectionLost() || width_ <= 0) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * kHeight);
  const standin::Surface s{width_, kHeight, &pixels, nullptr};
  const RECT all{0, 0, width_, kHeight};
  fillRect(s, all, pixelOf(kActiveCaption), all);
  const RECT close = closeBox();
  Font font;
  font.bold = true;
  const int textTop = std::max(0, (kHeight - lineHeight(font)) / 2);
  // The text's rectangle ends two pixels before the close box, which keeps a long title off it.
  drawText(s, title_, {3, textTop, close.left - 2, kHeight}, font, pixelOf(kCaptionText),
           TextPlacement::TopLeft, all);
  fillRect(s, close, pixelOf(kButtonFace), all);
  drawRaisedEdge(s, close, all);
  drawCross(s, close, all);
  // Black is filled in as 0x000000, with no alpha, so full alpha is added as the pixels are read
  // out.
  const auto opaque = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * width_ + x] | 0xFF000000u;
  };
  if (buffers_.attach(surface_, scale_->scale(), width_, kHeight, opaque))
    wl_surface_commit(surface_);
}

void TitleBar::press(std::uint32_t serial, MouseButton button, int x, int y) {
  if (button != MouseButton::Left) return;
  // Remembered until the release, which counts as a click only if both happened on the box.
  // Elsewhere the compositor takes over the drag and needs this press's serial to accept it.
  closePressed_ = onCloseBox(x, y);
  if (!closePressed_) xdg_toplevel_move(toplevel_, globals().seat, serial);
}

void TitleBar::release(MouseButton button, int x, int y) {
  if (button != MouseButton::Left) return;
  const bool clicked = closePressed_ && onCloseBox(x, y);
  closePressed_ = false;
  if (!clicked) return;
  // As the compositor's close: handled in the loop, outside the library's dispatch.
  InputEvent event;
  event.kind = InputEvent::Kind::Close;
  // Addressed to the dialog's surface and not the bar's, so it reaches the form's window, which
  // unloads the form if it accepts input.
  event.surface = dialog_;
  pendingInput().push_back(event);
}

}  // namespace tk::wayland
