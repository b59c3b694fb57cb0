/*
 * Opens the connection to the compositor and keeps the globals it announces in one shared `state`.
 * connect() registers the registry listener and makes one round trip, during which onGlobal binds
 * what is offered; if a needed global is still null afterwards, everything is dropped again. Later
 * dispatches run the same listeners, so outputs that come, change or go keep `state.outputs`
 * current. Whether the compositor is gone is held apart in `lost`, which flush() and markLost()
 * set.
 */
#include "toolkit/wayland/connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "toolkit/linux/fonts.h"
#include "toolkit/linux/session_signals.h"
#include "toolkit/screen_change.h"
#include "toolkit/wayland/input.h"
#include "toolkit/wayland/surface_scale.h"

namespace tk::wayland {

namespace {

Globals state;
// Once true it stays true: nothing here clears it, not even the reset of `state` in connect().
bool lost = false;

// The pong must carry the ping's own serial; a compositor may treat a program that does not answer
// as hung.
void onWmPing(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmListener{onWmPing};

void onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
// An output may announce several modes, so only the one flagged as current is stored.
void onMode(void*, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  Output* o = outputOf(output);
  if (o != nullptr && (flags & WL_OUTPUT_MODE_CURRENT)) {
    o->width = width;
    o->height = height;
  }
}
// Ends a batch of output events, so the new scale and mode are both stored before anything reacts
// to them.
void onDone(void*, wl_output*) {
  outputScalesChanged();
}
void onText(void*, wl_output*, const char*) {}
// A factor of zero or less is stored as 1, so `scale` is always at least 1.
void onScale(void*, wl_output* output, std::int32_t factor) {
  if (Output* o = outputOf(output)) o->scale = factor > 0 ? factor : 1;
}
// The order is fixed by the protocol: the last two entries are name and description, which version
// 2, the highest bound here, does not send.
const wl_output_listener kOutputListener{onGeometry, onMode, onDone, onScale, onText, onText};

// Asking for more than is offered is a protocol error: with 4 wanted, an offer of 6 binds 4 and an
// offer of 3 binds 3.
template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// For all but outputs the null checks keep the first global announced and ignore duplicates; each
// output gets its own entry.
void onGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  const auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  if (is(wl_compositor_interface) && state.compositor == nullptr) {
    state.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (is(wl_subcompositor_interface) && state.subcompositor == nullptr) {
    state.subcompositor =
        bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
  } else if (is(wl_shm_interface) && state.shm == nullptr) {
    state.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (is(wl_seat_interface) && state.seat == nullptr) {
    state.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    watchSeat(state.seat);
  } else if (is(zwlr_layer_shell_v1_interface) && state.layerShell == nullptr) {
    state.layerShell =
        bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 3);
  } else if (is(xdg_wm_base_interface) && state.wmBase == nullptr) {
    state.wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(state.wmBase, &kWmListener, nullptr);
  } else if (is(zxdg_decoration_manager_v1_interface) && state.decorations == nullptr) {
    state.decorations = bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(wp_fractional_scale_manager_v1_interface) && state.fractionalScales == nullptr) {
    state.fractionalScales = bind<wp_fractional_scale_manager_v1>(
        registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (is(wp_viewporter_interface) && state.viewporter == nullptr) {
    state.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (is(wl_output_interface)) {
    Output output;
    output.name = name;
    output.output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
    state.outputs.push_back(output);
    // The listener gets no pointer to the entry, since a growing vector moves its entries; the
    // handlers look it up through outputOf() instead.
    wl_output_add_listener(state.outputs.back().output, &kOutputListener, nullptr);
  }
}

// Names of globals other than outputs find no entry and are ignored. The pointer is copied out
// first because erasing invalidates `gone`.
void onGlobalRemove(void*, wl_registry*, std::uint32_t name) {
  const auto gone = std::find_if(state.outputs.begin(), state.outputs.end(),
                                 [&](const Output& o) { return o.name == name; });
  if (gone == state.outputs.end()) return;
  wl_output* output = gone->output;
  state.outputs.erase(gone);
  forgetOutput(output);
  wl_output_destroy(output);
  // It may have been the game's: the game follows to the output the compositor chooses.
  detail::screenChanged();
}

const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

}  // namespace

bool connect() {
  if (state.display != nullptr) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  // A socket named without its folder lies in XDG_RUNTIME_DIR; without one the library would
  // put a line of its own on standard error before the program says why it cannot play.
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (name[0] != '/' && (folder == nullptr || *folder == '\0')) return false;
  // Null lets the library read WAYLAND_DISPLAY itself; `name` serves only the checks above.
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  state.display = display;
  // The fonts are read while the compositor answers the set-up's round trips; without a
  // compositor to ask (an X11 session, no display at all) nothing is started here.
  os::prepareFonts();
  state.registry = wl_display_get_registry(display);
  wl_registry_add_listener(state.registry, &kRegistryListener, nullptr);
  // The globals; what they tell at once (the outputs' modes, the seat's devices) comes with the
  // answer to the work area's watcher, the next round trip.
  if (wl_display_roundtrip(display) < 0 || state.compositor == nullptr || state.shm == nullptr ||
      state.seat == nullptr || state.layerShell == nullptr || state.wmBase == nullptr) {
    wl_display_disconnect(display);
    // With `display` null again, a later connect() makes a fresh attempt instead of returning true
    // at once.
    state = Globals{};
    return false;
  }
  os::holdSessionSignals();
  return true;
}

Globals& globals() {
  return state;
}

// The pointer is good only until an output is added or removed, as either may move the entries.
Output* outputOf(wl_output* output) {
  for (Output& o : state.outputs)
    if (o.output == output) return &o;
  return nullptr;
}

bool connectionLost() {
  return lost;
}

// Needs a connected display unless `lost` is set. On EAGAIN the unsent requests stay buffered for
// a later flush.
void flush() {
  if (lost) return;
  if (wl_display_flush(state.display) < 0 && errno != EAGAIN) lost = true;
}

void markLost() {
  lost = true;
}

}  // namespace tk::wayland
