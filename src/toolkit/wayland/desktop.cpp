#include "toolkit/wayland/desktop.h"

#include "toolkit/linux/fonts.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/screen.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

// Dialogs get their title bars from the compositor, or none where it draws none.
constexpr int kCaptionHeight = 0;

class WaylandDesktop final : public os::Desktop {
 public:
  std::unique_ptr<backend::NativeWindow> createWindow(Form& form) override {
    return std::make_unique<FormWindow>(form);
  }
  // At a fractional scale, as the X11 program: the output's dpi divided by the scale it is
  // drawn at.
  float dotsPerInch() override {
    const OutputGrid* grid = outputGrid();
    return grid == nullptr
               ? 96.0f
               : static_cast<float>(grid->dpi) / static_cast<float>(grid->scaling.scale);
  }
  RECT screenRect() override { return gameScreenRect(); }
  // Read afresh as each attempt begins: a panel moved in between is found then.
  RECT workArea() override { return readGameWorkArea(); }
  int captionHeight() override { return kCaptionHeight; }
  os::GlyphFont& font(const Font& named) override { return os::loadFont(named, 1); }
  void doEvents() override { wayland::doEvents(); }
  int runMessageLoop() override { return wayland::runMessageLoop(); }
  void messageBox(const std::string& text, const std::string& caption) override {
    wayland::messageBox(text, caption);
  }
  void showChanges() override {
    paintPendingWindows();
    flush();
  }
  void flushBeforeExit() override { flush(); }
  int connectionDescriptor() override { return wl_display_get_fd(display()); }
  void markConnectionLost() override { markLost(); }
  HRGN* heldRegion(HWND window) override { return wayland::heldRegion(window); }
  void regionChanged(HWND window) override {
    static_cast<FormWindow*>(window->owner)->invalidate();
  }
  std::optional<standin::RectSet>* clipOf(HDC dc) override { return wayland::clipOf(dc); }
};

}  // namespace

os::Desktop* openDesktop() {
  if (!connect() || !watchWorkArea()) {
    // Where the program plays on X11 instead, it goes on as it always has, fonts read first.
    os::fontsPrepared();
    return nullptr;
  }
  static WaylandDesktop desktop;
  return &desktop;
}

}  // namespace tk::wayland
