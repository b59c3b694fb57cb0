// The seat's pointer and keyboard. Their events are only noted as they come in; the loops hand
// them to the windows afterwards, outside the library's dispatch, as a handler may run a loop of
// its own (a menu, a dialog) or unload the window.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <deque>

#include "toolkit/types.h"

namespace tk::wayland {

struct InputEvent {
  enum class Kind { Press, Release, Motion, Key, Close };
  Kind kind = Kind::Press;
  wl_surface* surface = nullptr;  // the surface under the pointer, or the keyboard's
  int x = 0, y = 0;               // surface pixels
  MouseButton button = MouseButton::Left;
  std::uint32_t key = 0;  // evdev code, for a key pressed
};

// Follows the seat's devices as they come and go.
void watchSeat(wl_seat* seat);
std::deque<InputEvent>& pendingInput();
// A surface that goes away takes its waiting events with it.
void forgetSurface(wl_surface* surface);
// The latest press or key, for a popup's grab, and where the pointer is.
std::uint32_t lastInputSerial();
wl_surface* pointerSurface();
int pointerX();
int pointerY();

// Key codes of the evdev layer, as the keyboard events give them.
inline constexpr std::uint32_t kKeyEscape = 1, kKeyEnter = 28, kKeyUp = 103, kKeyLeft = 105,
                               kKeyRight = 106, kKeyDown = 108, kKeyPadEnter = 96;

}  // namespace tk::wayland
