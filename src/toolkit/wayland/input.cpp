/*
 * Turns the seat's raw pointer and keyboard events into InputEvent records in one queue.
 * watchSeat() hooks the seat; its capabilities event then creates or drops the devices, whose
 * listeners update the shared pointer and focus state and append to the queue. Loops drain that
 * queue through pendingInput(), while the accessors at the end read the state directly. Buttons on
 * one of the program's title bars bypass the queue and are answered during dispatch. A surface
 * must be passed to forgetSurface() before it is destroyed, as both the queue and the state hold
 * bare pointers to it.
 */
#include "toolkit/wayland/input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>

#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/title_bar.h"

namespace tk::wayland {

namespace {

// The coordinates keep their last values after the pointer leaves, so they mean something only
// while surface is not null. inputSerial is shared with the keyboard: onKey() writes it too.
struct Pointer {
  wl_surface* surface = nullptr;
  int x = 0, y = 0;
  double surfaceX = 0, surfaceY = 0;
  std::uint32_t inputSerial = 0;
} pointer;
wl_surface* keyboardFocus = nullptr;

// Allocated on first use and never freed, so no static destructor can take it away from code that
// still runs at exit.
std::deque<InputEvent>& queue() {
  static auto* events = new std::deque<InputEvent>;
  return *events;
}

// Only a Motion at the very back is replaced, so moves never cross a button or key: Motion, Press,
// Motion, Motion is kept as Motion, Press, Motion.
void noteMove() {
  if (pointer.surface == nullptr) return;
  // Only a menu follows the pointer: a run of moves is one.
  auto& events = queue();
  if (!events.empty() && events.back().kind == InputEvent::Kind::Motion) events.pop_back();
  InputEvent event;
  event.kind = InputEvent::Kind::Motion;
  event.surface = pointer.surface;
  event.x = pointer.x;
  event.y = pointer.y;
  event.surfaceX = pointer.surfaceX;
  event.surfaceY = pointer.surfaceY;
  events.push_back(event);
}

void onEnter(void*, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  pointer.surface = surface;
  // The whole part only: 10.75 gives x = 10, while surfaceX keeps 10.75 for the finer sums of a
  // fractional scale.
  pointer.x = wl_fixed_to_int(x);
  pointer.y = wl_fixed_to_int(y);
  pointer.surfaceX = wl_fixed_to_double(x);
  pointer.surfaceY = wl_fixed_to_double(y);
  // An enter brings a position but no motion event, so it is queued as a move; a pointer that then
  // rests would otherwise go unnoticed.
  noteMove();
}
void onLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {
  pointer.surface = nullptr;
}
void onMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  pointer.x = wl_fixed_to_int(x);
  pointer.y = wl_fixed_to_int(y);
  pointer.surfaceX = wl_fixed_to_double(x);
  pointer.surfaceY = wl_fixed_to_double(y);
  noteMove();
}
void onButton(void*, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
              std::uint32_t state) {
  MouseButton which;
  switch (button) {
    case BTN_LEFT:
      which = MouseButton::Left;
      break;
    case BTN_RIGHT:
      which = MouseButton::Right;
      break;
    case BTN_MIDDLE:
      which = MouseButton::Middle;
      break;
    default:
      // Other buttons leave no trace: neither the serial nor the queue changes.
      return;
  }
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  // A release does not replace the serial, so a menu opened on the release still grabs with the
  // serial of its press.
  if (pressed) pointer.inputSerial = serial;
  // A title bar of the program's answers at once: a move needs the press's serial.
  if (TitleBar* bar = TitleBar::of(pointer.surface)) {
    if (pressed)
      bar->press(serial, which, pointer.x, pointer.y);
    else
      bar->release(which, pointer.x, pointer.y);
    return;
  }
  InputEvent event;
  event.kind = pressed ? InputEvent::Kind::Press : InputEvent::Kind::Release;
  event.surface = pointer.surface;
  event.x = pointer.x;
  event.y = pointer.y;
  event.surfaceX = pointer.surfaceX;
  event.surfaceY = pointer.surfaceY;
  event.button = which;
  queue().push_back(event);
}
// These do nothing but must be set: libwayland aborts when an event arrives whose listener member
// is null.
void onAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void onAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
// libwayland gives its listeners a member for each event a later version of the protocol adds
// (1.22 added axis_relative_direction): the members are set by name, the others stay null, so
// the listener builds with every version; the seat is bound at a version that sends none of them.
const wl_pointer_listener kPointerListener = [] {
  wl_pointer_listener listener{};
  listener.enter = onEnter;
  listener.leave = onLeave;
  listener.motion = onMotion;
  listener.button = onButton;
  listener.axis = onAxis;
  listener.frame = onFrame;
  listener.axis_source = onAxisSource;
  listener.axis_stop = onAxisStop;
  listener.axis_discrete = onAxisDiscrete;
  listener.axis_value120 = onAxisValue120;
  return listener;
}();

// The keyboard's keymap, which gives each key code its keysym (a virtual keyboard brings a
// keymap of its own).
struct Keymap {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
} keys;

// Replaces the whole keymap and its state; the context is made once and reused. On failure the
// state stays null, and onKey() then queues nothing.
void onKeymap(void*, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  if (keys.state != nullptr) xkb_state_unref(keys.state);
  if (keys.keymap != nullptr) xkb_keymap_unref(keys.keymap);
  keys.state = nullptr;
  keys.keymap = nullptr;
  if (keys.context == nullptr) keys.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                   ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                   : MAP_FAILED;
  // The descriptor is ours to close whatever the format, and a mapping outlives it.
  close(fd);
  if (text == MAP_FAILED || keys.context == nullptr) return;
  // strnlen stops at the terminating null, or at size when there is none, so the read stays inside
  // the mapping.
  keys.keymap = xkb_keymap_new_from_buffer(keys.context, static_cast<const char*>(text),
                                           strnlen(static_cast<const char*>(text), size),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keys.keymap != nullptr) keys.state = xkb_state_new(keys.keymap);
}
void onKeyEnter(void*, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
  keyboardFocus = surface;
}
void onKeyLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {
  keyboardFocus = nullptr;
}
void onKey(void*, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  // Noted before the keymap check, so a press without a usable keymap still counts as the latest
  // input.
  pointer.inputSerial = serial;
  if (keys.state == nullptr) return;
  // The keysym depends on the modifiers held now, so it is looked up here and not when the queue
  // is drained. Escape, evdev code 1, is looked up as 9.
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.surface = keyboardFocus;
  event.key = xkb_state_key_get_one_sym(keys.state, key + 8);  // XKB codes are evdev's + 8
  queue().push_back(event);
}
void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group) {
  if (keys.state != nullptr)
    xkb_state_update_mask(keys.state, depressed, latched, locked, 0, 0, group);
}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener{onKeymap, onKeyEnter,  onKeyLeave,
                                             onKey,    onModifiers, onRepeatInfo};

// Each announcement gives the full set of devices, so it is compared with those already held: a
// repeated one creates no second pointer or keyboard.
void onCapabilities(void*, wl_seat* seat, std::uint32_t capabilities) {
  Globals& g = globals();
  const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (hasPointer && g.pointer == nullptr) {
    g.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(g.pointer, &kPointerListener, nullptr);
  } else if (!hasPointer && g.pointer != nullptr) {
    wl_pointer_destroy(g.pointer);
    g.pointer = nullptr;
    // A destroyed pointer delivers no leave event, so its surface is cleared by hand; the
    // keyboard's focus likewise below.
    pointer.surface = nullptr;
  }
  const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (hasKeyboard && g.keyboard == nullptr) {
    g.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(g.keyboard, &kKeyboardListener, nullptr);
  } else if (!hasKeyboard && g.keyboard != nullptr) {
    wl_keyboard_destroy(g.keyboard);
    g.keyboard = nullptr;
    keyboardFocus = nullptr;
  }
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener{onCapabilities, onSeatName};

}  // namespace

// Call before the seat's first events are dispatched, since the devices are created only in answer
// to its capabilities.
void watchSeat(wl_seat* seat) {
  wl_seat_add_listener(seat, &kSeatListener, nullptr);
}

// The live queue, not a copy: a handler may add to it or erase from it, so take an event out
// before handling it.
std::deque<InputEvent>& pendingInput() {
  return queue();
}

// The address of a destroyed surface can be reused, and an event left behind would then reach the
// new one.
void forgetSurface(wl_surface* surface) {
  std::erase_if(queue(), [&](const InputEvent& e) { return e.surface == surface; });
  if (pointer.surface == surface) pointer.surface = nullptr;
  if (keyboardFocus == surface) keyboardFocus = nullptr;
}

// Zero until the first press or key.
std::uint32_t lastInputSerial() {
  return pointer.inputSerial;
}
wl_surface* pointerSurface() {
  return pointer.surface;
}
int pointerX() {
  return pointer.x;
}
int pointerY() {
  return pointer.y;
}
double pointerSurfaceX() {
  return pointer.surfaceX;
}
double pointerSurfaceY() {
  return pointer.surfaceY;
}

}  // namespace tk::wayland
