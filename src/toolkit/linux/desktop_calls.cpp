// The toolkit's calls that the two Linux desktops answer differently, each handed to the
// desktop the program plays on.
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "toolkit/app.h"
#include "toolkit/linux/desktop.h"
#include "toolkit/linux/session_signals.h"
#include "toolkit/standins/system_metrics.h"
#include "toolkit/standins/window_shapes.h"
#include "toolkit/tick_trace.h"

namespace tk {

float twipsPerPixelX() {
  return 1440.0f / os::desktop().dotsPerInch();
}
float twipsPerPixelY() {
  return twipsPerPixelX();
}

void doEvents() {
  os::desktop().doEvents();
}

int runMessageLoop() {
  return os::desktop().runMessageLoop();
}

void messageBox(const std::string& text, const std::string& caption) {
  os::desktop().messageBox(text, caption);
}

[[noreturn]] void endProcess(int exitCode) {
  flushTimerTrace();
  if (os::desktopChosen()) os::desktop().flushBeforeExit();
  _exit(exitCode);
}

namespace backend {

std::unique_ptr<NativeWindow> createWindow(Form& form) {
  return os::desktop().createWindow(form);
}

}  // namespace backend

}  // namespace tk

// Blocks as Sleep does; what the windows changed is on the screen first. A signal that ends the
// session, or the display's going, cuts the pause short: what follows it runs at once, up to
// the loop that ends the session (a finished game is still entered in the list).
void Sleep(DWORD milliseconds) {
  // Only the connection's end wakes the pause (POLLRDHUP; POLLHUP and POLLERR always do): what
  // the display sends meanwhile waits, as messages wait for a sleeping Windows program.
  pollfd display{-1, POLLRDHUP, 0};
  if (tk::os::desktopChosen()) {
    tk::os::desktop().showChanges();
    display.fd = tk::os::desktop().connectionDescriptor();
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t deadlineNs =
      now.tv_sec * std::int64_t{1000000000} + now.tv_nsec + std::int64_t{milliseconds} * 1000000;
  while (!tk::os::sessionEndAsked()) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t leftNs = deadlineNs - (now.tv_sec * std::int64_t{1000000000} + now.tv_nsec);
    if (leftNs <= 0) return;
    const timespec left{static_cast<time_t>(leftNs / 1000000000),
                        static_cast<long>(leftNs % 1000000000)};
    if (tk::os::waitWithSignals(&display, 1, &left) > 0 && display.revents != 0) {
      tk::os::desktop().markConnectionLost();
      tk::os::askSessionEnd();
    }
  }
}

int standin::screenWidth() {
  return tk::os::desktop().screenRect().right;
}
int standin::screenHeight() {
  return tk::os::desktop().screenRect().bottom;
}
RECT standin::workArea() {
  return tk::os::desktop().workArea();
}
int standin::captionHeight() {
  return tk::os::desktop().captionHeight();
}

HRGN* standin::heldRegion(HWND window) {
  return tk::os::desktop().heldRegion(window);
}
void standin::regionChanged(HWND window) {
  tk::os::desktop().regionChanged(window);
}
std::optional<standin::RectSet>* standin::clipOf(HDC dc) {
  return tk::os::desktop().clipOf(dc);
}
