// A message box on Wayland: a fixed-size dialog of the compositor's with the text and an OK
// button, closed by the button, Enter, Escape, space or its close box. Its loop runs no tick of
// the program's timers, as the system's message box runs none on Windows, and the program's
// other windows take no input meanwhile.
#include <memory>
#include <vector>

#include "toolkit/linux/message_box_painter.h"
#include "toolkit/wayland/desktop.h"
#include "toolkit/wayland/dialog_toplevel.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

class MessageBoxWindow {
 public:
  MessageBoxWindow(const std::string& text, const std::string& caption)
      : box_(os::layOutMessageBox(text, 1)),
        pixels_(os::paintMessageBox(text, box_, 1)),
        button_(box_.button) {
    surface_ = wl_compositor_create_surface(globals().compositor);
    scale_ = std::make_unique<SurfaceScale>(surface_, onScaleChanged, this);
    dialog_ = std::make_unique<DialogToplevel>(surface_, caption, box_.width, box_.height,
                                               onConfigured, this);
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
        button_.press(event.x, event.y, event.button == MouseButton::Left);
        return true;
      case InputEvent::Kind::Release:
        return !button_.release(event.x, event.y, event.button == MouseButton::Left);
      case InputEvent::Kind::Key:
        return !os::closesMessageBox(event.key);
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
      return self->pixels_[static_cast<std::size_t>(y) * self->box_.width + x] | 0xFF000000u;
    };
    if (self->buffers_.attach(self->surface_, self->scale_->scale(), self->box_.width,
                              self->box_.height, opaque))
      wl_surface_commit(self->surface_);
  }

  os::MessageBoxLayout box_;
  std::vector<std::uint32_t> pixels_;
  os::MessageBoxButton button_;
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
