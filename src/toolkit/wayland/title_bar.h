// The title bar the program draws above a dialog where the compositor draws none: a strip of
// the active caption's colour with the title in the caption text's colour and a close box at
// its right end, as a Windows dialog's. It is a subsurface standing on the dialog's top edge,
// part of the window's geometry. A press on the strip lets the compositor move the window; a
// click on the close box asks the dialog to close, as the compositor's close does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/standins/canvas.h"
#include "toolkit/types.h"
#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/surface_scale.h"

namespace tk::wayland {

class TitleBar {
 public:
  static constexpr int kHeight = 19;

  TitleBar(wl_surface* dialog, xdg_toplevel* toplevel, const std::string& title, int width);
  ~TitleBar();
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  // The dialog's width changed: drawn again at that width, shown with its next commit.
  void setWidth(int width);
  // The bar's picture, committed to show with the dialog's next commit.
  void paint();
  // The title bar whose surface this is, or null.
  static TitleBar* of(wl_surface* surface);
  // A button of the pointer pressed or let go on the bar, at (x, y) of its surface.
  void press(std::uint32_t serial, MouseButton button, int x, int y);
  void release(MouseButton button, int x, int y);

 private:
  static void onScaleChanged(void* data);
  RECT closeBox() const;
  bool onCloseBox(int x, int y) const;

  wl_surface* dialog_;
  xdg_toplevel* toplevel_;
  std::string title_;
  int width_;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  std::unique_ptr<SurfaceScale> scale_;  // of the output the dialog stands on
  BufferSet buffers_;
  bool closePressed_ = false;
};

}  // namespace tk::wayland
