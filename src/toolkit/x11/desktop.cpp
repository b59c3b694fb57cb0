/*
 * Serves the toolkit's desktop interface from the X11 backend, mostly by forwarding to its free
 * functions. Screen measures pass through the display scaling, so callers work in unscaled units.
 * openDesktop() is the way in, and it connects before handing out the object.
 */
#include "toolkit/x11/desktop.h"

#include "toolkit/linux/fonts.h"
#include "toolkit/x11/connection.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/session_end.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

namespace {

class X11Desktop final : public os::Desktop {
 public:
  std::unique_ptr<backend::NativeWindow> createWindow(Form& form) override {
    return std::make_unique<FormWindow>(form);
  }
  // The game runs at the screen's dots per inch divided by the scale it is drawn at.
  float dotsPerInch() override {
    // A screen of 192 dots per inch drawn at scale 2 is reported as 96.
    return static_cast<float>(screenDpi()) / static_cast<float>(scale());
  }
  RECT screenRect() override { return scaling().fromScreen(primaryMonitorRect()); }
  RECT workArea() override { return scaling().fromScreen(refreshWorkArea()); }
  int captionHeight() override { return kCaptionHeight; }
  os::GlyphFont& font(const Font& named) override { return os::loadFont(named, scale()); }
  // The x11:: is needed: a bare doEvents() would find this member and call itself.
  void doEvents() override { x11::doEvents(); }
  int runMessageLoop() override { return x11::runMessageLoop(); }
  void messageBox(const std::string& text, const std::string& caption) override {
    x11::messageBox(text, caption);
  }
  void showChanges() override {
    paintPendingWindows();
    // Xlib buffers requests, so the painting might otherwise not reach the server until a later
    // flush or read.
    XFlush(display());
  }
  void flushBeforeExit() override {
    // Writing to a broken connection would raise Xlib's fatal I/O error in the middle of the exit.
    if (!connectionLost()) XFlush(display());
  }
  int connectionDescriptor() override { return ConnectionNumber(display()); }
  void markConnectionLost() override { x11::markConnectionLost(); }
  HRGN* heldRegion(HWND window) override { return x11::heldRegion(window); }
  void regionChanged(HWND window) override { x11::regionChanged(window); }
  std::optional<standin::RectSet>* clipOf(HDC dc) override { return x11::clipOf(dc); }
};

}  // namespace

os::Desktop* openDesktop() {
  if (!connect()) return nullptr;
  // Built on the first successful call and shared by later ones; the caller must not delete it.
  static X11Desktop desktop;
  return &desktop;
}

}  // namespace tk::x11
