// A message box on Wayland: a fixed-size dialog of the compositor's with the text and an OK
// button, closed by the button, Enter, Escape, space or its close box. Its loop runs no tick of
// the program's timers, as the system's message box runs none on Windows, and the program's
// other windows take no input meanwhile.
#include <algorithm>
#include <memory>
#include <vector>

#include "toolkit/standins/colours.h"
#include "toolkit/wayland/control_painter.h"
#include "toolkit/wayland/desktop.h"
#include "toolkit/wayland/dialog_toplevel.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/text.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

class MessageBoxWindow {
 public:
  MessageBoxWindow(const std::string& text, const std::string& caption) {
    const Font font{};  // the toolkit's default
    const int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    width_ = std::clamp(textWidth(text, font) + 2 * kMargin, kButtonWidth + 2 * kMargin, 600);
    height_ = lineCount * lineHeight(font) + 3 * kMargin + kButtonHeight;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, standin::pixelOf(kButtonFace));
    const standin::Surface surface{width_, height_, &pixels_, nullptr};
    const RECT all{0, 0, width_, height_};
    drawText(surface, text,
             {kMargin, kMargin, width_ - kMargin, height_ - 2 * kMargin - kButtonHeight}, font,
             standin::pixelOf(kWindowText), TextPlacement::TopLeft, all);
    button_ = {(width_ - kButtonWidth) / 2, height_ - kMargin - kButtonHeight,
               (width_ + kButtonWidth) / 2, height_ - kMargin};
    drawButton(surface, button_, "OK", font, true, all);

    surface_ = wl_compositor_create_surface(globals().compositor);
    scale_ = std::make_unique<SurfaceScale>(surface_, onScaleChanged, this);
    dialog_ =
        std::make_unique<DialogToplevel>(surface_, caption, width_, height_, onConfigured, this);
    wl_surface_commit(surface_);
  }
  ~MessageBoxWindow() {
    forgetSurface(surface_);
    dialog_.reset();  // before its surface
    scale_.reset();
    if (!connectionLost()) wl_surface_destroy(surface_);
  }
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

  // Handles an input event; false once the box is to close.
  bool handle(const InputEvent& event) {
    if (event.surface != surface_) return true;
    switch (event.kind) {
      case InputEvent::Kind::Press:
        pressed_ = event.button == MouseButton::Left && onButton(event.x, event.y);
        return true;
      case InputEvent::Kind::Release:
        return !(pressed_ && event.button == MouseButton::Left && onButton(event.x, event.y));
      case InputEvent::Kind::Key:
        return event.key != kKeyEnter && event.key != kKeyPadEnter && event.key != kKeyEscape &&
               event.key != kKeySpace;
      case InputEvent::Kind::Close:
        return false;
      case InputEvent::Kind::Motion:
        return true;
    }
    return true;
  }

 private:
  static void onScaleChanged(void* data) {
    if (static_cast<MessageBoxWindow*>(data)->configured_) onConfigured(data);
  }
  static void onConfigured(void* data) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    self->configured_ = true;
    const auto opaque = [self](int x, int y) {
      return self->pixels_[static_cast<std::size_t>(y) * self->width_ + x] | 0xFF000000u;
    };
    if (self->buffers_.attach(self->surface_, self->scale_->scale(), self->width_, self->height_,
                              opaque))
      wl_surface_commit(self->surface_);
  }

  bool onButton(int x, int y) const {
    return x >= button_.left && x < button_.right && y >= button_.top && y < button_.bottom;
  }

  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  RECT button_{};
  bool pressed_ = false;
  bool configured_ = false;
  wl_surface* surface_ = nullptr;
  std::unique_ptr<DialogToplevel> dialog_;
  std::unique_ptr<SurfaceScale> scale_;
  BufferSet buffers_;
};

}  // namespace

void messageBox(const std::string& text, const std::string& caption) {
  MessageBoxWindow box(text, caption);
  for (bool open = true; open;) {
    if (!waitForInput(false)) continue;
    auto& pending = pendingInput();
    while (open && !pending.empty()) {
      const InputEvent event = pending.front();
      pending.pop_front();
      open = box.handle(event);
    }
  }
  flush();
}

}  // namespace tk::wayland
