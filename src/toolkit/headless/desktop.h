// The in-memory desktop: what a test sets up, drives and looks at. The program under test runs
// on it exactly as on Windows, only on a virtual screen with a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/types.h"
#include "winapi.h"

namespace hl {

struct ScreenSetup {
  int width = 1024;
  int height = 768;
  int dpi = 96;                    // twips per pixel = 1440 / dpi
  RECT workArea{0, 0, 1024, 740};  // a 28-pixel taskbar at the bottom
  int captionHeight = 19;          // SM_CYCAPTION
};

// A fresh desktop: every form dropped without handlers, no regions, the clock at 0, no input,
// no message boxes, the menu and dialog drivers back to their defaults.
void reset(const ScreenSetup& screen = {});
const ScreenSetup& screen();
// A panel that starts, moves or grows while the program runs: only the work area changes.
void setWorkArea(const RECT& workArea);
// The screen changes while the program runs (a monitor's new mode, a monitor gone, another
// primary one): its size and work area; the dots per inch and the caption stay. Like the work
// area's change, the program is told at the next dispatch of its loop or of a DoEvents.
void changeScreen(int width, int height, const RECT& workArea);

// ---- running the program ----

// Runs the program's start (for PKTN: creating FrmBase). Returns false if it ended the process.
// Any other program code a test calls directly belongs in here too: an end of the process
// inside it unwinds to this call and no further.
bool start(const std::function<void()>& entry);

// Virtual time in milliseconds.
std::int64_t now();
// Lets the program run for the given time: timer ticks and queued input are dispatched in
// time order; Sleep() moves the clock on without dispatching. Stops early if the process ends.
void advance(std::int64_t ms);
// Advances until the condition holds (checked after every dispatch) or the time is up.
bool runUntil(const std::function<bool()>& condition, std::int64_t maxMs);

// The ending of the process, once it has happened.
struct ProcessEnd {
  int exitCode = 0;
  std::int64_t at = 0;
};
bool ended();
const ProcessEnd& processEnd();

// ---- input ----

// A mouse press at screen pixel (x, y), queued now and delivered at the next dispatch point
// (the message loop, or a DoEvents inside a tick). It goes to the topmost visible window whose
// region holds the point.
void press(int x, int y, tk::MouseButton button = tk::MouseButton::Left);
// A press that the player makes at a later virtual time (while the program sleeps, say); it
// waits in the queue until the program's message loop gets to it.
void pressAt(std::int64_t time, int x, int y, tk::MouseButton button = tk::MouseButton::Left);
// A press at the centre of a control, in screen pixels.
void pressControl(const tk::Control& control, tk::MouseButton button = tk::MouseButton::Left);
POINT cursor();

// The user closes a window from outside the program (Alt+F4 or the close box).
void closeByUser(const std::string& formName);

// While a popup menu is open, its driver plays the player. Without one, a menu is dismissed.
class OpenMenu {
 public:
  virtual ~OpenMenu() = default;
  virtual POINT position() const = 0;
  virtual const tk::MenuItem& root() const = 0;
  // Opens the submenu under this title: the title's click runs first.
  virtual void openSubmenu(const std::string& name) = 0;
  // Chooses a command (index for control arrays): the menu closes, then its click runs.
  virtual void choose(const std::string& name, int index = -1) = 0;
  // Closes the menu without a choice (Escape or a click elsewhere).
  virtual void dismiss() = 0;
};
void onMenu(std::function<void(OpenMenu&)> driver);

enum class Key { Enter, Escape };

// While a modal dialog is open, its driver plays the player. Without one, the close box is used.
class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  virtual tk::Form& form() = 0;
  virtual void key(Key key) = 0;
  virtual void clickButton(const std::string& name) = 0;
  virtual void closeBox() = 0;
  // Time passes while the dialog is open (timers run as they would).
  virtual void wait(std::int64_t ms) = 0;
  virtual bool isOpen() const = 0;
};
void onDialog(std::function<void(OpenDialog&)> driver);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  std::int64_t at = 0;
};
const std::vector<MessageBoxRecord>& messageBoxes();

// ---- what is on the screen ----

struct WindowState {
  std::string name;
  HWND hwnd = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // outer bounds, pixels
  bool visible = false;
  bool hasRegion = false;
  bool taskbarButton = false;  // shown on the taskbar now: visible, and made to have one
  bool tookFocus = false;      // whether showing it ever activated it
};
// Loaded windows, topmost first.
std::vector<WindowState> windows();
std::optional<WindowState> window(const std::string& name);
// Whether a point in window coordinates lies in the window's region (no region: the window).
bool regionContains(HWND window, int x, int y);

// Pixels as 0x00RRGGBB.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
inline constexpr std::uint32_t kDesktopColour = 0x00336699;
// The whole screen: the desktop background, then every visible window from the bottom of the
// stacking order up, each cut to its region.
Image render();
bool writePng(const Image& image, const std::string& path);

// ---- accounting ----

// Regions the program created and still owns (neither deleted nor handed to a window).
int liveRegions();
// Calls that used a region handle after it was deleted or handed to a window.
int regionMisuse();
// Every region held in memory, by the program or by a window: a window holds only the region
// it was last given.
int keptRegions();
// The rectangles of a region, top to bottom in bands, whoever holds it (a look that does not
// count as a use).
std::vector<RECT> regionRects(HRGN region);
// While on, SetWindowRgn refuses every region (returns 0) and the caller keeps it.
void refuseSetWindowRgn(bool refuse);

// The timer's next tick, if one is scheduled.
std::optional<std::int64_t> nextTick(const tk::Timer& timer);
// Milliseconds spent in Sleep() so far.
std::int64_t sleptMs();

// ---- the rest of the world ----

// rnd() returns these values in turn; once they are used up it falls back to a seeded generator.
void scriptRandom(std::vector<float> values);
void setExecutable(const std::string& directory, const std::string& title);
void setNow(const tk::DateTime& localTime);  // the local clock at virtual time 0
void setSeparators(const std::string& date, const std::string& time);

}  // namespace hl
