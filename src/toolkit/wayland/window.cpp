#include "toolkit/wayland/window.h"

#include <algorithm>
#include <cmath>

#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/linux/form_image.h"
#include "toolkit/linux/form_input.h"
#include "toolkit/linux/form_pixels.h"
#include "toolkit/linux/modal.h"
#include "toolkit/screen_change.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"
#include "toolkit/standins/region_handles.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/screen.h"

namespace tk::wayland {

using os::acceptsInput;

namespace {

std::vector<FormWindow*>& allWindows() {
  static auto* windows = new std::vector<FormWindow*>;
  return *windows;
}

std::vector<FormWindow*>& pendingWindows() {
  static auto* windows = new std::vector<FormWindow*>;
  return *windows;
}

}  // namespace

FormWindow* windowOf(wl_surface* surface) {
  if (surface == nullptr) return nullptr;
  for (FormWindow* w : allWindows())
    if (w->surface() == surface) return w;
  return nullptr;
}

FormWindow::FormWindow(Form& form) : form_(form) {
  handle_.owner = this;
  handle_.dc.window = &handle_;
  allWindows().push_back(this);
}

FormWindow::~FormWindow() {
  std::erase(pendingWindows(), this);
  std::erase(allWindows(), this);
  standin::releaseFromWindow(handle_.region);
  handle_.owner = nullptr;
  destroySurface();
}

bool FormWindow::framed() const {
  return form_.design().border != Border::None;
}

void FormWindow::createSurface() {
  if (surface_ != nullptr || connectionLost()) return;
  Globals& g = globals();
  surface_ = wl_compositor_create_surface(g.compositor);
  scale_ = std::make_unique<SurfaceScale>(surface_, onScaleChanged, this);
  if (outputGrid() != nullptr) viewport_ = wp_viewporter_get_viewport(g.viewporter, surface_);
  configured_ = false;
  committedWidth_ = committedHeight_ = -1;
  committedInput_.clear();
  committedTop_.reset();
  committedGround_.reset();
  if (framed()) {
    dialog_ = std::make_unique<DialogToplevel>(surface_, form_.design().caption, width_, height_,
                                               onDialogConfigured, this);
  } else {
    layer_ = zwlr_layer_shell_v1_get_layer_surface(g.layerShell, surface_, gameOutput(),
                                                   ZWLR_LAYER_SHELL_V1_LAYER_TOP, "pktn");
    static const zwlr_layer_surface_v1_listener layerListener{onLayerConfigure, onLayerClosed};
    zwlr_layer_surface_v1_add_listener(layer_, &layerListener, this);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(std::max(width_, 1)), 1);
  }
  // The first commit carries no buffer: the compositor answers it with a configure.
  wl_surface_commit(surface_);
}

void FormWindow::destroySurface() {
  if (surface_ == nullptr) return;
  forgetSurface(surface_);
  dialog_.reset();  // before its surface
  if (shownCallback_ != nullptr) wl_callback_destroy(shownCallback_);
  shownCallback_ = nullptr;
  scale_.reset();
  if (!connectionLost()) {
    if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
  }
  viewport_ = nullptr;
  layer_ = nullptr;
  surface_ = nullptr;
  configured_ = false;
}

void FormWindow::onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                  std::uint32_t, std::uint32_t) {
  auto* self = static_cast<FormWindow*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  // The compositor configures every layer surface again each time one of them moves, with the
  // size the program asked for: only the first configure needs a picture.
  if (self->configured_) return;
  self->configured_ = true;
  self->markDirty();
}

void FormWindow::onLayerClosed(void* data, zwlr_layer_surface_v1*) {
  // The compositor took the surface away (its output went): shown again once the game knows
  // its new output, on that one.
  auto* self = static_cast<FormWindow*>(data);
  self->destroySurface();
  if (self->visible_) detail::screenChanged();
}

void FormWindow::reopen() {
  if (!visible_ || surface_ != nullptr) return;
  createSurface();
  markDirty();
}

void FormWindow::onDialogConfigured(void* data) {
  auto* self = static_cast<FormWindow*>(data);
  self->configured_ = true;
  self->markDirty();
}

void FormWindow::onShown(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<FormWindow*>(data);
  wl_callback_destroy(callback);
  self->shownCallback_ = nullptr;
  self->markDirty();  // the rows held back
}

void FormWindow::onScaleChanged(void* data) {
  static_cast<FormWindow*>(data)->markDirty();
}

void FormWindow::setBounds(int x, int y, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    image_ = os::resizedImage(image_, width_, height_, width, height,
                              standin::pixelOf(form_.design().backColour));
    composed_.assign(image_.size(), 0);
    if (dialog_ != nullptr) dialog_->setSize(width, height);
  }
  const bool changed = x != x_ || y != y_ || width != width_ || height != height_;
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  if (changed) markDirty();
}

void FormWindow::setVisible(bool visible) {
  visible_ = visible;
  if (!visible) {
    std::erase(pendingWindows(), this);
    destroySurface();
    return;
  }
  createSurface();
  markDirty();
}

void FormWindow::clearImage(Colour colour) {
  std::fill(image_.begin(), image_.end(), standin::pixelOf(colour));
}

void FormWindow::drawPicture(const Picture& picture, int x, int y) {
  const standin::RectSet* clip = handle_.dc.clip ? &*handle_.dc.clip : nullptr;
  standin::drawPicture({width_, height_, &image_, clip}, picture, x, y);
}

void FormWindow::invalidate() {
  markDirty();
}

void FormWindow::invalidateArea(int, int, int, int) {
  // Every commit carries the whole picture: the buffers take turns.
  markDirty();
}

void FormWindow::markDirty() {
  auto& pending = pendingWindows();
  if (std::find(pending.begin(), pending.end(), this) == pending.end()) pending.push_back(this);
}

void FormWindow::compose() {
  os::composeForm(form_, image_, width_, composed_, 1, {0, 0, width_, height_});
}

void FormWindow::paintPending() {
  std::erase(pendingWindows(), this);
  if (!visible_ || surface_ == nullptr || !configured_ || connectionLost()) return;
  compose();
  commit();
}

void FormWindow::commit() {
  const HRGN__* region = standin::anyRegion(handle_.region);
  // The rows above the ground line; the surface keeps one transparent row when none is.
  int rows = height_;
  const int ground = static_cast<int>(gameWorkArea().bottom);
  bool held = false;  // rows above the line held back
  if (!framed()) {
    rows = os::rowsAboveGround(ground, y_, height_);
    // A compositor may show a commit's picture for a frame at the surface's last place before
    // it moves the surface (KWin does, now and then): a window that rises over the same ground
    // line shows no more rows than would end on the line from there, the rest once the
    // compositor has shown this commit.
    if (committedTop_ && committedGround_ == ground) {
      const int fromLastPlace = std::max(ground - *committedTop_, 0);
      held = fromLastPlace < rows;
      rows = std::min(rows, fromLastPlace);
    }
  }
  const int surfaceHeight = std::max(rows, 1), surfaceWidth = std::max(width_, 1);
  const os::ShownShape shape =
      framed() ? os::ShownShape{}
               : os::shownShape(region != nullptr ? &region->shape.rects() : nullptr, width_,
                                height_, 1, rows);
  // Composed afresh before each commit, so the mask of the last one has left nothing behind.
  os::maskToShape(composed_, width_, shape, {0, 0, width_, height_});
  // Where this commit puts the window, and a word from the compositor once it has shown it
  // when rows were held back.
  const auto noteCommit = [&] {
    committedTop_ = rows > 0 ? y_ : ground - 1;
    committedGround_ = ground;
    if (held && shownCallback_ == nullptr) {
      static const wl_callback_listener shownListener{onShown};
      shownCallback_ = wl_surface_frame(surface_);
      wl_callback_add_listener(shownCallback_, &shownListener, this);
    }
  };
  if (const OutputGrid* grid = outputGrid(); grid != nullptr && viewport_ != nullptr) {
    noteCommit();
    commitOnGrid(*grid, rows, shape);
    return;
  }
  const auto pixelAt = [&](int x, int y) -> std::uint32_t {
    return y < rows && x < width_ ? composed_[static_cast<std::size_t>(y) * width_ + x] : 0;
  };
  if (!buffers_.attach(surface_, scale_->scale(), surfaceWidth, surfaceHeight, pixelAt)) return;
  if (layer_ != nullptr) {
    if (surfaceWidth != committedWidth_ || surfaceHeight != committedHeight_)
      zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(surfaceWidth),
                                     static_cast<std::uint32_t>(surfaceHeight));
    const RECT area = layerArea();
    const int top = rows > 0 ? y_ : ground - 1;
    zwlr_layer_surface_v1_set_margin(layer_, 0, 0, area.bottom - (top + surfaceHeight),
                                     x_ - area.left);
  }
  const bool first = committedWidth_ < 0;
  committedWidth_ = surfaceWidth;
  committedHeight_ = surfaceHeight;
  noteCommit();
  setInputRegion(shape.whole ? std::vector<RECT>{{0, 0, width_, rows}} : shape.rects,
                 {0, 0, width_, height_});
  wl_surface_commit(surface_);
  // A surface's first picture goes out at once, not after the windows painted next (the bubble
  // lays out its text first).
  if (first) flush();
}

void FormWindow::commitOnGrid(const OutputGrid& grid, int rows, const os::ShownShape& shape) {
  const int s = grid.scaling.scale, n = grid.scale120;
  const int surfaceHeight = std::max(rows, 1), surfaceWidth = std::max(width_, 1);
  GridSpan across, down;
  if (framed()) {
    // The compositor places a dialog: only its size is the program's.
    across = spanOver(0, surfaceWidth * s, n);
    down = spanOver(0, surfaceHeight * s, n);
  } else {
    const int top = rows > 0 ? y_ : static_cast<int>(gameWorkArea().bottom) - 1;
    across = spanOver(grid.scaling.toScreenX(x_), surfaceWidth * s, n);
    down = spanOver(grid.scaling.toScreenY(top), surfaceHeight * s, n);
  }
  const auto pixelAt = [&](int bx, int by) -> std::uint32_t {
    const int ox = bx - across.pad, oy = by - down.pad;
    if (ox < 0 || oy < 0) return 0;
    const int x = ox / s, y = oy / s;
    return y < rows && x < width_ ? composed_[static_cast<std::size_t>(y) * width_ + x] : 0;
  };
  if (!buffers_.attach(surface_, 1, across.pixels, down.pixels, pixelAt)) return;
  wp_viewport_set_destination(viewport_, across.length, down.length);
  if (layer_ != nullptr) {
    if (across.length != committedWidth_ || down.length != committedHeight_)
      zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(across.length),
                                     static_cast<std::uint32_t>(down.length));
    const RECT area = layerArea();
    zwlr_layer_surface_v1_set_margin(layer_, 0, 0,
                                     grid.areaOrigin.y + area.bottom - (down.logical + down.length),
                                     across.logical - grid.areaOrigin.x - area.left);
  }
  committedWidth_ = across.length;
  committedHeight_ = down.length;
  across_ = across;
  down_ = down;
  // The input region in the surface's logical units: each rectangle from the logical place of
  // its first output pixel to that of the pixel after its last.
  const auto logicalOf = [n](const GridSpan& span, int pixel) {
    const double shown = outputPixel(span.logical, n) + span.pad + pixel;
    return shown * 120.0 / n - span.logical;
  };
  std::vector<RECT> input;
  for (const RECT& r : shape.whole ? std::vector<RECT>{{0, 0, width_, rows}} : shape.rects) {
    const RECT inWindow = standin::intersection(r, {0, 0, width_, rows});
    if (inWindow.right <= inWindow.left || inWindow.bottom <= inWindow.top) continue;
    input.push_back({static_cast<LONG>(std::lround(logicalOf(across, inWindow.left * s))),
                     static_cast<LONG>(std::lround(logicalOf(down, inWindow.top * s))),
                     static_cast<LONG>(std::lround(logicalOf(across, inWindow.right * s))),
                     static_cast<LONG>(std::lround(logicalOf(down, inWindow.bottom * s)))});
  }
  setInputRegion(std::move(input), {0, 0, across.length, down.length});
  wl_surface_commit(surface_);
}

POINT FormWindow::pixelOf(const InputEvent& event) const {
  const OutputGrid* grid = outputGrid();
  if (grid == nullptr || viewport_ == nullptr) return {event.x, event.y};
  const int s = grid->scaling.scale;
  const int x = pixelWithin(across_.logical, event.surfaceX, grid->scale120) - across_.pad;
  const int y = pixelWithin(down_.logical, event.surfaceY, grid->scale120) - down_.pad;
  // Rounded down, also left of the window's first pixel.
  return {x >= 0 ? x / s : (x - s + 1) / s, y >= 0 ? y / s : (y - s + 1) / s};
}

void FormWindow::setInputRegion(std::vector<RECT> input, const RECT& bounds) {
  // Within the surface, as a region may reach past the window's edges.
  for (RECT& r : input) r = standin::intersection(r, bounds);
  std::erase_if(input, [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; });
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  if (input.size() == committedInput_.size() &&
      std::equal(input.begin(), input.end(), committedInput_.begin(), same))
    return;
  wl_region* shape = wl_compositor_create_region(globals().compositor);
  for (const RECT& r : input)
    wl_region_add(shape, r.left, r.top, r.right - r.left, r.bottom - r.top);
  wl_surface_set_input_region(surface_, shape);
  wl_region_destroy(shape);
  committedInput_ = std::move(input);
}

void FormWindow::handle(const InputEvent& event) {
  const POINT at = pixelOf(event);
  switch (event.kind) {
    case InputEvent::Kind::Press: {
      if (acceptsInput(form_)) os::pressOnForm(form_, pressed_, event.button, at.x, at.y);
      return;
    }
    case InputEvent::Kind::Release:
      os::releaseOnForm(form_, pressed_, event.button, at.x, at.y);
      return;
    case InputEvent::Kind::Key:
      if (acceptsInput(form_) && (event.key == kKeyEnter || event.key == kKeyPadEnter))
        os::pressDefaultButton(form_);
      return;
    case InputEvent::Kind::Close:
      if (acceptsInput(form_)) unload(form_, 0);
      return;
    case InputEvent::Kind::Motion:
      return;
  }
}

void repaintAllWindows() {
  for (FormWindow* w : allWindows()) w->invalidate();
}

void reopenClosedWindows() {
  for (FormWindow* w : allWindows()) w->reopen();
}

void paintPendingWindows() {
  // Painting runs no handler of the program, so the list changes only as each is painted.
  while (!pendingWindows().empty()) pendingWindows().front()->paintPending();
}

HRGN* heldRegion(HWND window) {
  for (FormWindow* w : allWindows())
    if (w->hwnd() == window) return &window->region;
  return nullptr;
}

std::optional<standin::RectSet>* clipOf(HDC dc) {
  for (FormWindow* w : allWindows())
    if (w->imageDC() == dc) return &dc->clip;
  return nullptr;
}

}  // namespace tk::wayland

namespace tk::wayland {

// The form is unloaded inside the loop, which destroys this object: only locals after the show.
void FormWindow::runModal() {
  Form& form = form_;
  os::ModalScope scope(form);
  form.show();
  while (detail::isLoaded(form))
    if (waitForInput(true)) dispatchInput();
}

}  // namespace tk::wayland
