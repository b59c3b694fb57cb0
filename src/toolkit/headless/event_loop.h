// The virtual clock and the message loop of the in-memory desktop: timer ticks and queued
// input dispatched in time order, nested loops for DoEvents and modal dialogs, and the
// unwinding that ends the process.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/types.h"
#include "winapi.h"

namespace hl::detail {

// Thrown by endProcess and caught only by the outermost call of the test into the program.
struct ProcessEnded {};

// Marks the program as running for as long as it lives. Forms unloaded meanwhile are freed
// only once no program frame is left on the stack.
class ProgramFrame {
 public:
  ProgramFrame();
  ~ProgramFrame();
  ProgramFrame(const ProgramFrame&) = delete;
  ProgramFrame& operator=(const ProgramFrame&) = delete;
  static bool outermost();
};

// Runs `body` as a call of the test into the program: at the outermost level the end of the
// process is caught here and the unloaded forms are freed afterwards. Returns false once the
// process has ended.
bool callProgram(const std::function<void()>& body);

// Dispatches ticks and input in time order until the clock reaches `end` or `until` (checked
// after every dispatch) holds. Returns whether it held.
bool runLoop(std::int64_t end, const std::function<bool()>& until);

// While a popup menu is open nothing is dispatched.
class MenuLoop {
 public:
  MenuLoop();
  ~MenuLoop();
  MenuLoop(const MenuLoop&) = delete;
  MenuLoop& operator=(const MenuLoop&) = delete;
};

struct Press {
  std::int64_t time = 0;
  std::uint64_t order = 0;
  POINT at{0, 0};
  tk::MouseButton button = tk::MouseButton::Left;
};
void queuePress(std::int64_t time, POINT at, tk::MouseButton button);
// Where the mouse is: the place of the latest press that has happened by now.
POINT cursorPosition();
// Delivers a press to the window under it (input.cpp).
void deliverPress(const Press& press);

// Drops every timer and every queued press: the end of the process or of a test.
void stopEverything();
void markEnded(int exitCode);
void resetEventLoop();

}  // namespace hl::detail
