// A message box on Wayland: a fixed-size dialog of the compositor's with the text and an OK
// button, closed by the button, Enter, Escape, space or its close box. Its loop runs no tick of
// the program's timers, as the system's message box runs none on Windows, and the program's
// other windows take no input meanwhile.
#include <algorithm>
#include <vector>

#include "toolkit/standins/colours.h"
#include "toolkit/wayland/control_painter.h"
#include "toolkit/wayland/desktop.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/text.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr std::uint32_t kKeySpace = 57;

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

    Globals& g = globals();
    surface_ = wl_compositor_create_surface(g.compositor);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(g.wmBase, surface_);
    static const xdg_surface_listener surfaceListener{onConfigure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    static const xdg_toplevel_listener toplevelListener{onToplevelConfigure, onClose, onBounds,
                                                        onCapabilities};
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, caption.c_str());
    xdg_toplevel_set_app_id(toplevel_, "PKTN");
    xdg_toplevel_set_min_size(toplevel_, width_, height_);
    xdg_toplevel_set_max_size(toplevel_, width_, height_);
    if (g.decorations != nullptr) {
      decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, toplevel_);
      zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                           ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(surface_);
  }
  ~MessageBoxWindow() {
    forgetSurface(surface_);
    if (connectionLost()) return;
    if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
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
  static void onConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    xdg_surface_ack_configure(surface, serial);
    ShmBuffer* buffer = self->buffers_.next(self->width_, self->height_);
    if (buffer == nullptr) return;
    std::transform(self->pixels_.begin(), self->pixels_.end(), buffer->pixels(),
                   [](std::uint32_t p) { return p | 0xFF000000u; });
    buffer->attachTo(self->surface_);
    wl_surface_damage_buffer(self->surface_, 0, 0, self->width_, self->height_);
    wl_surface_commit(self->surface_);
  }
  static void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void onClose(void* data, xdg_toplevel*) {
    InputEvent event;
    event.kind = InputEvent::Kind::Close;
    event.surface = static_cast<MessageBoxWindow*>(data)->surface_;
    pendingInput().push_back(event);
  }
  static void onBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void onCapabilities(void*, xdg_toplevel*, wl_array*) {}

  bool onButton(int x, int y) const {
    return x >= button_.left && x < button_.right && y >= button_.top && y < button_.bottom;
  }

  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  RECT button_{};
  bool pressed_ = false;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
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
