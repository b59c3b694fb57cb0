#include "toolkit/wayland/screen.h"

#include <algorithm>
#include <chrono>

#include "toolkit/screen_change.h"
#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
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
} watcher;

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

RECT popupArea() {
  Globals& g = globals();
  if (connectionLost() || watcher.width <= 0 || watcher.height <= 0)
    return {0, 0, watcher.width, watcher.height};
  PopupProbe probe;
  xdg_positioner* positioner = xdg_wm_base_create_positioner(g.wmBase);
  xdg_positioner_set_size(positioner, watcher.width, watcher.height);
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
  const RECT whole{0, 0, watcher.width, watcher.height};
  if (!probe.placed) return whole;
  return {std::max(whole.left, probe.area.left), std::max(whole.top, probe.area.top),
          std::min(whole.right, probe.area.right), std::min(whole.bottom, probe.area.bottom)};
}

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
  wl_surface_commit(watcher.surface);
  // The configure, then the mapped surface's entry on its output.
  for (int i = 0; i < 4 && (!watcher.configured || watcher.output == nullptr); ++i)
    if (wl_display_roundtrip(g.display) < 0) return false;
  if (watcher.configured) readWorkArea();
  return watcher.configured;
}

}  // namespace

bool watchWorkArea() {
  if (!watchOn(nullptr)) return false;
  if (watcher.output != nullptr || globals().outputs.empty()) return true;
  // The compositor did not say where it put the surface: the game plays on the first output.
  return watchOn(globals().outputs.front().output);
}

bool followGameOutput() {
  if (connectionLost() || (!watcher.closed && gameOutput() != nullptr)) return false;
  watchWorkArea();
  return true;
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
  if (!read || now - lastRead >= std::chrono::seconds(1) || usable.right <= usable.left) {
    usable = popupArea();
    lastRead = now;
    read = true;
  }
  return workArea();
}

}  // namespace tk::wayland
