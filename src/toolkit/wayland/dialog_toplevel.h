// The toplevel of a dialog (a framed form or a message box): its title, a fixed size (no
// maximise, and the compositor floats it as a dialog), a title bar and close box from the
// compositor where it offers to draw them, or the program's own (title_bar.h) where it offers
// none or answers that the program is to draw them. Each configure is acknowledged, then the
// owner is told to commit its picture; the close box comes to the loops as input for the surface.
#pragma once

#include <memory>
#include <string>

#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/title_bar.h"

namespace tk::wayland {

class DialogToplevel {
 public:
  using Configured = void (*)(void* owner);
  DialogToplevel(wl_surface* surface, const std::string& title, int width, int height,
                 Configured configured, void* owner);
  ~DialogToplevel();
  DialogToplevel(const DialogToplevel&) = delete;
  DialogToplevel& operator=(const DialogToplevel&) = delete;

  void setSize(int width, int height);

 private:
  static void onConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void onClose(void* data, xdg_toplevel* toplevel);
  static void onBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void onCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void onDecorationMode(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode);
  // The window's size and geometry, the program's title bar included while it draws one.
  void applySize();

  wl_surface* surface_;
  std::string title_;
  int width_ = 0, height_ = 0;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool drawsTitleBar_ = false;          // as the compositor last answered
  std::unique_ptr<TitleBar> titleBar_;  // while it is drawn
  Configured configured_;
  void* owner_;
};

}  // namespace tk::wayland
