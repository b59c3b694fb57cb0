// The seat's pointer and keyboard. Their events are only noted as they come in; the loops hand
// them to the windows afterwards, outside the library's dispatch, as a handler may run a loop of
// its own (a menu, a dialog) or unload the window.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>
#include <deque>

#include "toolkit/types.h"

namespace tk::wayland {

struct InputEvent {
  enum class Kind { Press, Release, Motion, Key, Close };
  Kind kind = Kind::Press;
  wl_surface* surface = nullptr;      // the surface under the pointer, or the keyboard's
  int x = 0, y = 0;                   // surface pixels
  double surfaceX = 0, surfaceY = 0;  // the same, as the compositor said them (logical)
  MouseButton button = MouseButton::Left;
  std::uint32_t key = 0;  // the keysym of a key pressed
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
double pointerSurfaceX();
double pointerSurfaceY();

// The keys the program answers, as the keyboard's keymap names them (XKB keysyms).
inline constexpr std::uint32_t kKeyEscape = XKB_KEY_Escape, kKeyEnter = XKB_KEY_Return,
                               kKeyPadEnter = XKB_KEY_KP_Enter, kKeySpace = XKB_KEY_space,
                               kKeyUp = XKB_KEY_Up, kKeyDown = XKB_KEY_Down,
                               kKeyLeft = XKB_KEY_Left, kKeyRight = XKB_KEY_Right;

}  // namespace tk::wayland
