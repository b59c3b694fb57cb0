// The Linux program's two desktops, Wayland and X11, behind one set of calls. Which one the
// program plays on is chosen once, at its first need of the screen: a Wayland compositor that
// offers layer surfaces when WAYLAND_DISPLAY names one, the X display otherwise. Every call of
// the toolkit's contract that the two answer differently goes through the chosen one; the rest
// (timers, the session's signals and the waits that let them in, the pauses, the executable's
// and the profile file's places, the check of free descriptors, the clock) is shared below
// both.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/linux/glyphs.h"
#include "toolkit/standins/rect_set.h"
#include "winapi.h"

namespace tk::os {

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual std::unique_ptr<backend::NativeWindow> createWindow(Form& form) = 0;
  // What the game sees, in its own pixels: the dots per inch it runs at, the screen (as on
  // Windows, the primary monitor, positions counted from its corner) and where the game may
  // stand, its bottom edge the ground line, asked afresh each time.
  virtual float dotsPerInch() = 0;
  virtual RECT screenRect() = 0;
  virtual RECT workArea() = 0;
  virtual int captionHeight() = 0;
  // The font the forms name, opened the desktop's way and kept for the life of the process.
  virtual GlyphFont& font(const Font& named) = 0;

  virtual void doEvents() = 0;
  virtual int runMessageLoop() = 0;
  virtual void messageBox(const std::string& text, const std::string& caption) = 0;
  // Puts what the windows changed on the screen, as before a wait.
  virtual void showChanges() = 0;
  // Sends what is still buffered for the display, if it is still there: the process ends next.
  virtual void flushBeforeExit() = 0;
  // The descriptor of the connection to the display, watched in the game's pauses too.
  virtual int connectionDescriptor() = 0;
  // A pause found the display gone: nothing more is sent to it.
  virtual void markConnectionLost() = 0;

  // The region calls' view of the program's windows (standin/window_shapes.h).
  virtual HRGN* heldRegion(HWND window) = 0;
  virtual void regionChanged(HWND window) = 0;
  virtual std::optional<standin::RectSet>* clipOf(HDC dc) = 0;
};

// The desktop the program plays on, chosen at the first call. With neither a Wayland compositor
// that will do nor an X display, the program says so in one line and ends with exit status 1.
Desktop& desktop();
// Whether one has been chosen (a program that never touched the screen has none).
bool desktopChosen();

}  // namespace tk::os
