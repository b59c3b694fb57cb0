#include "toolkit/wayland/screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "toolkit/screen_change.h"
#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/fractional_grid.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

struct Watcher {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_output* output = nullptr;  // where it stands, as the compositor said or as asked
  int width = 0, height = 0;    // as last configured
  int scale = 1;                // the game output's scale at that configure
  bool configured = false;
  bool closed = false;  // by the compositor: its output went
  BufferSet buffers;
  wp_fractional_scale_v1* fractional = nullptr;  // where the compositor scales by fractions
  int scale120 = 0;                              // as it last told it
} watcher;

// The game's grid on a fractional scale, fixed at the start as the X11 program's dpi is.
std::optional<OutputGrid> grid;

RECT usable{};  // as the popup last told it, within the watcher's area

void onConfigure(void*, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                 std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // The compositor configures every layer surface again whenever one of them moves; the game's
  // surfaces are committed again only when the usable area or the scale is new.
  const bool changed = w != watcher.width || h != watcher.height || gameScale() != watcher.scale;
  const bool resized = w != watcher.width || h != watcher.height;
  // A new layer area until the usable area is read again: the usable area is within it.
  if (resized) usable = {};
  watcher.width = w;
  watcher.height = h;
  watcher.scale = gameScale();
  if (watcher.configured && changed) repaintAllWindows();
  // A mode of the output, or a panel's zone: the game stands its windows on the new line.
  if (watcher.configured && resized) detail::screenChanged();
  if (!watcher.configured) {
    watcher.configured = true;
    // Mapped with one transparent pixel, so that the compositor keeps telling it the area and
    // says which output it stands on.
    if (ShmBuffer* b = watcher.buffers.next(1, 1)) {
      b->pixels()[0] = 0;
      b->attachTo(watcher.surface);
    }
  }
  wl_surface_commit(watcher.surface);
}
void onClosed(void*, zwlr_layer_surface_v1*) {
  watcher.closed = true;
  detail::screenChanged();
}
const zwlr_layer_surface_v1_listener kListener{onConfigure, onClosed};

// The area the compositor keeps popups in, asked with a popup of the watcher as large as the
// watcher, which may slide and shrink into that area, and is never shown. Some compositors leave
// panels that are no layer surfaces out of what they tell a layer surface (KWin, plasmashell's)
// but keep popups clear of them.
struct PopupProbe {
  RECT area{};
  bool placed = false, answered = false;
};

void onProbePlaced(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height) {
  auto* probe = static_cast<PopupProbe*>(data);
  probe->area = {x, y, x + width, y + height};
  probe->placed = width > 0 && height > 0;
}
void onProbeDone(void* data, xdg_popup*) {
  static_cast<PopupProbe*>(data)->answered = true;
}
void onProbeRepositioned(void*, xdg_popup*, std::uint32_t) {}
void onProbeConfigure(void* data, xdg_surface*, std::uint32_t) {
  static_cast<PopupProbe*>(data)->answered = true;
}

// Where the compositor puts a popup of the watcher of this size at its corner, or nothing.
std::optional<RECT> placedPopup(int width, int height) {
  Globals& g = globals();
  if (connectionLost() || watcher.width <= 0 || watcher.height <= 0) return std::nullopt;
  PopupProbe probe;
  xdg_positioner* positioner = xdg_wm_base_create_positioner(g.wmBase);
  xdg_positioner_set_size(positioner, width, height);
  xdg_positioner_set_anchor_rect(positioner, 0, 0, watcher.width, watcher.height);
  xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(positioner,
                                           XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                               XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                               XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_RESIZE_X |
                                               XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_RESIZE_Y);
  wl_surface* surface = wl_compositor_create_surface(g.compositor);
  xdg_surface* xdg = xdg_wm_base_get_xdg_surface(g.wmBase, surface);
  // Asked in the middle of the game's tick: only the probe's own answers are handled here.
  wl_event_queue* answers = wl_display_create_queue(g.display);
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(xdg), answers);
  static const xdg_surface_listener surfaceListener{onProbeConfigure};
  xdg_surface_add_listener(xdg, &surfaceListener, &probe);
  xdg_popup* popup = xdg_surface_get_popup(xdg, nullptr, positioner);
  xdg_positioner_destroy(positioner);
  static const xdg_popup_listener popupListener{onProbePlaced, onProbeDone, onProbeRepositioned};
  xdg_popup_add_listener(popup, &popupListener, &probe);
  zwlr_layer_surface_v1_get_popup(watcher.layer, popup);
  wl_surface_commit(surface);
  for (int i = 0; i < 4 && !probe.answered; ++i)
    if (wl_display_roundtrip_queue(g.display, answers) < 0) break;
  xdg_popup_destroy(popup);
  xdg_surface_destroy(xdg);
  wl_surface_destroy(surface);
  wl_event_queue_destroy(answers);
  if (!probe.placed) return std::nullopt;
  return probe.area;
}

RECT popupArea() {
  const RECT whole{0, 0, watcher.width, watcher.height};
  const std::optional<RECT> placed = placedPopup(watcher.width, watcher.height);
  if (!placed) return whole;
  return {std::max(whole.left, placed->left), std::max(whole.top, placed->top),
          std::min(whole.right, placed->right), std::min(whole.bottom, placed->bottom)};
}

// The layer area's logical top-left on the output: a popup far larger than the output is
// shrunk to the box the compositor keeps popups in, which on sway is the whole output. Where
// that box is the usable area (KWin), the area is taken to start at the output's corner.
POINT areaOrigin() {
  const std::optional<RECT> placed = placedPopup(watcher.width * 8, watcher.height * 8);
  if (!placed || placed->left > 0 || placed->top > 0) return {0, 0};
  return {-placed->left, -placed->top};
}

void onPreferredScale(void*, wp_fractional_scale_v1*, std::uint32_t scale120) {
  watcher.scale120 = static_cast<int>(scale120);
}
const wp_fractional_scale_v1_listener kFractionalListener{onPreferredScale};

void onEnter(void*, wl_surface*, wl_output* output) {
  if (watcher.output == nullptr) watcher.output = output;
}
void onLeave(void*, wl_surface*, wl_output*) {}
// Set by name: libwayland 1.22 added members for events of a version not bound for here.
const wl_surface_listener kSurfaceListener = [] {
  wl_surface_listener listener{};
  listener.enter = onEnter;
  listener.leave = onLeave;
  return listener;
}();

void unwatch() {
  if (watcher.fractional != nullptr) wp_fractional_scale_v1_destroy(watcher.fractional);
  if (watcher.layer != nullptr) zwlr_layer_surface_v1_destroy(watcher.layer);
  if (watcher.surface != nullptr) wl_surface_destroy(watcher.surface);
  watcher = Watcher{};
  usable = {};
}

// The watching surface on `output`, or on the compositor's choice for null; false when it is
// never configured.
bool watchOn(wl_output* output) {
  Globals& g = globals();
  unwatch();
  watcher.output = output;
  watcher.surface = wl_compositor_create_surface(g.compositor);
  wl_surface_add_listener(watcher.surface, &kSurfaceListener, nullptr);
  wl_region* none = wl_compositor_create_region(g.compositor);
  wl_surface_set_input_region(watcher.surface, none);  // clicks go through it everywhere
  wl_region_destroy(none);
  watcher.layer = zwlr_layer_shell_v1_get_layer_surface(
      g.layerShell, watcher.surface, output, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "pktn-area");
  zwlr_layer_surface_v1_set_anchor(
      watcher.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(watcher.layer, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(watcher.layer, 0);
  zwlr_layer_surface_v1_add_listener(watcher.layer, &kListener, nullptr);
  if (g.fractionalScales != nullptr && g.viewporter != nullptr) {
    watcher.fractional =
        wp_fractional_scale_manager_v1_get_fractional_scale(g.fractionalScales, watcher.surface);
    wp_fractional_scale_v1_add_listener(watcher.fractional, &kFractionalListener, nullptr);
  }
  wl_surface_commit(watcher.surface);
  // The configure, then the mapped surface's entry on its output and the scale it is shown at.
  const auto told = [] {
    return watcher.configured && watcher.output != nullptr &&
           (watcher.fractional == nullptr || watcher.scale120 > 0);
  };
  for (int i = 0; i < 6 && !told(); ++i)
    if (wl_display_roundtrip(g.display) < 0) return false;
  if (watcher.configured) readWorkArea();
  return watcher.configured;
}

// The game's grid where its output's scale is a fraction: decided once, at the start.
void chooseGrid() {
  if (grid) {
    // Another output, or the same again: the dpi stays, the area may have moved.
    grid->areaOrigin = areaOrigin();
    grid->scaling = standin::scalingFor(grid->dpi, grid->outputPixels(workArea()));
    return;
  }
  const int n = watcher.scale120;
  if (n <= 0 || n % 120 == 0) return;
  OutputGrid chosen;
  chosen.scale120 = n;
  chosen.dpi = static_cast<int>(std::lround(96.0 * n / 120.0));
  grid = chosen;
  grid->areaOrigin = areaOrigin();
  grid->scaling = standin::scalingFor(grid->dpi, grid->outputPixels(workArea()));
}

bool watched() {
  if (!watchOn(nullptr)) return false;
  if (watcher.output != nullptr || globals().outputs.empty()) return true;
  // The compositor did not say where it put the surface: the game plays on the first output.
  return watchOn(globals().outputs.front().output);
}

}  // namespace

bool watchWorkArea() {
  if (!watched()) return false;
  chooseGrid();
  return true;
}

bool followGameOutput() {
  if (connectionLost() || (!watcher.closed && gameOutput() != nullptr)) return false;
  watchWorkArea();
  return true;
}

RECT OutputGrid::outputPixels(const RECT& r) const {
  return {outputPixel(areaOrigin.x + r.left, scale120), outputPixel(areaOrigin.y + r.top, scale120),
          outputPixel(areaOrigin.x + r.right, scale120),
          outputPixel(areaOrigin.y + r.bottom, scale120)};
}

const OutputGrid* outputGrid() {
  return grid ? &*grid : nullptr;
}

RECT gameScreenRect() {
  const Output* o = outputOf(watcher.output);
  if (!grid || o == nullptr || o->width <= 0) return screenRect();
  return grid->scaling.fromScreen({0, 0, o->width, o->height});
}

RECT gameLayerArea() {
  return grid ? grid->scaling.fromScreen(grid->outputPixels(layerArea())) : layerArea();
}

RECT gameWorkArea() {
  return grid ? grid->scaling.fromScreen(grid->outputPixels(workArea())) : workArea();
}

RECT readGameWorkArea() {
  readWorkArea();
  return gameWorkArea();
}

wl_output* gameOutput() {
  return outputOf(watcher.output) != nullptr ? watcher.output : nullptr;
}

int gameScale() {
  const Output* o = outputOf(watcher.output);
  return o != nullptr ? o->scale : 1;
}

RECT screenRect() {
  const Output* o = outputOf(watcher.output);
  if (o == nullptr || o->width <= 0) return {0, 0, watcher.width, watcher.height};
  return {0, 0, o->width / o->scale, o->height / o->scale};
}

RECT layerArea() {
  if (watcher.width <= 0 || watcher.height <= 0) return screenRect();
  return {0, 0, watcher.width, watcher.height};
}

RECT workArea() {
  if (usable.right <= usable.left || usable.bottom <= usable.top) return layerArea();
  return usable;
}

RECT readWorkArea() {
  // The game asks on every step of a hop: the compositor is asked at most once a second.
  using Clock = std::chrono::steady_clock;
  static Clock::time_point lastRead;
  static bool read = false;
  const Clock::time_point now = Clock::now();
  const bool newArea = usable.right <= usable.left;
  if (!read || now - lastRead >= std::chrono::seconds(1) || newArea) {
    usable = popupArea();
    lastRead = now;
    read = true;
    // A panel that moved may have moved the area's corner on the output.
    if (grid && newArea) grid->areaOrigin = areaOrigin();
    if (grid) grid->scaling = standin::scalingFor(grid->dpi, grid->outputPixels(workArea()));
  }
  return workArea();
}

}  // namespace tk::wayland
