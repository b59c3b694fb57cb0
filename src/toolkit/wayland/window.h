// The native window of one form on Wayland, its image and controls composed into pixels on the
// program's side and committed with the surface's place, so that a move and the picture of the
// same tick show together.
//
// A borderless form is a layer surface in the top layer (in front of ordinary windows), anchored
// bottom and left and reserving nothing, so that the compositor keeps it clear of every panel:
// its place is its margins from the usable area's bottom-left corner. Wayland gives no order
// against another program's panel, so the game never draws at or below the ground line: the
// surface ends there, as the taskbar hides what stands behind it on Windows. Outside its
// region a surface is transparent and takes no clicks. A framed form is a toplevel, a dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/linux/form_pixels.h"
#include "toolkit/linux/window_handles.h"
#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/dialog_toplevel.h"
#include "toolkit/wayland/fractional_grid.h"
#include "toolkit/wayland/input.h"
#include "toolkit/wayland/screen.h"
#include "toolkit/wayland/surface_scale.h"

namespace tk::wayland {

class FormWindow final : public backend::NativeWindow {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  HWND hwnd() override { return &handle_; }
  void setBounds(int xPixels, int yPixels, int widthPixels, int heightPixels) override;
  void setVisible(bool visible) override;
  HDC imageDC() override { return &handle_.dc; }
  void clearImage(Colour colour) override;
  void drawPicture(const Picture& picture, int xPixels, int yPixels) override;
  void invalidate() override;
  void invalidateArea(int xPixels, int yPixels, int widthPixels, int heightPixels) override;
  void popupMenu(MenuItem& root) override;
  void runModal() override;

  Form& form() const { return form_; }
  wl_surface* surface() const { return surface_; }
  bool framed() const;
  // Shown again, on the game's output as it is now, after the compositor closed its surface.
  void reopen();
  // Commits what changed: the picture, the place, the region.
  void paintPending();
  // An input event for this window. A handler of the program may unload the form and destroy
  // this object: nothing here touches a member after calling one.
  void handle(const InputEvent& event);

 private:
  static void onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                               std::uint32_t width, std::uint32_t height);
  static void onLayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void onDialogConfigured(void* data);
  static void onScaleChanged(void* data);
  static void onShown(void* data, wl_callback* callback, std::uint32_t time);
  void createSurface();
  void destroySurface();
  void markDirty();
  void compose();
  void commit();
  // At a fractional scale: the surface covers its run of the output's pixels exactly.
  void commitOnGrid(const OutputGrid& grid, int rows, const os::ShownShape& shape);
  // The surface's input region: the rectangles shown (within `bounds`, in the surface's own
  // coordinates), committed only when they change.
  void setInputRegion(std::vector<RECT> input, const RECT& bounds);
  // The window's pixel under the pointer of an event on its surface.
  POINT pixelOf(const InputEvent& event) const;

  Form& form_;
  HWND__ handle_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  std::unique_ptr<DialogToplevel> dialog_;  // for a framed form
  std::unique_ptr<SurfaceScale> scale_;     // the scale the surface is drawn at
  wp_viewport* viewport_ = nullptr;         // its logical size, at a fractional scale
  GridSpan across_, down_;                  // where it covers the output, as last committed
  bool configured_ = false;  // the compositor has answered the surface's first commit
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;  // on the screen, in the game's coordinates
  bool visible_ = false;
  std::vector<std::uint32_t> image_;     // the persistent image, 0x00RRGGBB
  std::vector<std::uint32_t> composed_;  // what the window shows: image and controls
  BufferSet buffers_;
  int committedWidth_ = -1, committedHeight_ = -1;  // the surface's size as last committed
  std::vector<RECT> committedInput_;                // its input region as last committed
  std::optional<int> committedTop_;       // the surface's top on the screen, as last committed
  std::optional<int> committedGround_;    // the ground line it was cut at then
  wl_callback* shownCallback_ = nullptr;  // asked when rows above the line were held back
  CommandButton* pressed_ = nullptr;      // the button under a press not yet released
};

// The form window of a surface of the program's, or null.
FormWindow* windowOf(wl_surface* surface);
// Commits every window's waiting changes: before each wait of a loop.
void paintPendingWindows();
// Every window is painted and placed again before the next wait: the usable area or the
// output's scale changed.
void repaintAllWindows();
// The shown windows whose surfaces the compositor closed, made again on the game's output.
void reopenClosedWindows();
// The region calls' view of the windows.
HRGN* heldRegion(HWND window);
std::optional<standin::RectSet>* clipOf(HDC dc);

}  // namespace tk::wayland
