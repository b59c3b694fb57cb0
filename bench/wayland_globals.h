// What the two Wayland programs of the benchmarks bind: the compositor, shared memory and the
// layer shell, found in one round trip.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
// The generated header names a parameter `namespace`, a C++ keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-client.h"
#undef namespace

namespace baseline {

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
};

inline void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    g->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
    g->layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}
inline void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// The registry, its globals bound into `g` after one round trip; whether all three are there.
inline bool bindGlobals(wl_display* display, wl_registry*& registry, Globals& g) {
  static const wl_registry_listener listener{onGlobal, onGlobalRemove};
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &g);
  wl_display_roundtrip(display);
  return g.compositor != nullptr && g.shm != nullptr && g.layerShell != nullptr;
}

}  // namespace baseline
