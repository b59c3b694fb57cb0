// The native window of one form on X: a top-level window made when it is first shown, with the
// form's persistent image and controls composed into pixels on the program's side and put to
// the server only where they changed.
//
// A borderless form is an override-redirect window, mapped without taking the keyboard focus and
// shaped by its region's rectangles; it stands directly below the desktop's panel, as the
// taskbar stays in front of the game's windows on Windows, and whatever the stacking nothing of
// it shows from the ground line down, nor where another program's panel stands now (one that
// hides itself slides out over the game), nor anything while a fullscreen window of another
// program covers the monitor: compositing window managers paint such windows above every other,
// so the cut, not the stacking, lets them cover the game. Where the
// server has a visual with alpha, its pixels outside the shape are transparent too, for servers and
// compositors that ignore shapes. A framed form is a window of the window manager's, a dialog.
//
// Forms are in the game's pixels; each shows on the screen at its scale (display_scaling.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/linux/form_pixels.h"
#include "toolkit/linux/window_handles.h"
#include "toolkit/standins/rect_set.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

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
  ::Window xid() const { return xid_; }
  bool framed() const;
  // The window's shape follows its region and the ground line.
  void applyShape();
  // The window's place on the screen follows the scaling and the ground line.
  void followScreen();
  // Puts what changed on the screen.
  void paintPending();
  // An X event for this window. A handler of the program may unload the form and destroy this
  // object: nothing here touches a member after calling one.
  void handle(const XEvent& event);
  // Another client destroyed the window: it is made again in its place, with its shape, and
  // shown with its picture if it was shown.
  void remake();

 private:
  void realise();
  void map();
  // The shape cut at `rows` of the window's screen rows.
  void cutShape(int rows);
  void setShape(Display* d, int rows);
  void markDirty(const RECT& area);
  void compose(const RECT& area);
  void put(const RECT& area);
  void putScreen(const RECT& screenArea);
  // The screen row from which nothing of the window shows, at its place now.
  int cutLine() const;
  // Rows of the window's screen pixels above that line, 0 to its height.
  int rowsAboveGround() const;
  int screenWidth() const { return width_ * scale_; }
  int screenHeight() const { return height_ * scale_; }

  Form& form_;
  HWND__ handle_;
  ::Window xid_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;  // client area, the game's pixels
  int scale_ = 1;
  bool alpha_ = false;    // of the visual with alpha
  os::ShownShape shown_;  // the shape as the screen has it
  int rowsShown_ = 0;     // rowsAboveGround() when the shape was set
  bool mapped_ = false;
  bool mapPending_ = false;              // shown, and mapped once its first picture is composed
  std::vector<std::uint32_t> image_;     // the persistent image, 0x00RRGGBB
  std::vector<std::uint32_t> composed_;  // what the window shows, screen pixels
  RECT dirty_{};                         // waiting to be composed and put; empty for none
  CommandButton* pressed_ = nullptr;     // the button under a press not yet released
};

// The form window behind an X window of the program's, or null.
FormWindow* windowOf(::Window xid);
// Takes the news of a window of the program's destroyed by another client, and makes it again;
// whether the event was that.
bool remakeDestroyedWindow(const XEvent& event);
// Whether the X window is one of the program's own.
bool isOwnWindow(::Window xid);
// Puts every window's waiting changes on the screen: before each wait of a loop.
void paintPendingWindows();
// The ground line or the scaling has moved: every window follows.
void followScreen();
// What covers the game has changed: every window is cut anew.
void coverChanged();
// A press on a window that takes no input brings the open modal form back to the player, also
// where the window manager minimised it against its hints.
void bringModalFormForward();

}  // namespace tk::x11
