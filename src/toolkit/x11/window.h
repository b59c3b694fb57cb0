// The native window of one form on X: a top-level window made when it is first shown, with the
// form's persistent image and controls composed into pixels on the program's side and put to
// the server only where they changed.
//
// A borderless form is an override-redirect window, mapped without taking the keyboard focus and
// shaped by its region's rectangles; it stands directly below the desktop's panel, as the
// taskbar stays in front of the game's windows on Windows. A framed form is a window of the
// window manager's, a dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/backend.h"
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
  // The window's shape follows its region.
  void applyShape();
  // Puts what changed on the screen.
  void paintPending();
  // An X event for this window. A handler of the program may unload the form and destroy this
  // object: nothing here touches a member after calling one.
  void handle(const XEvent& event);

 private:
  void realise();
  void map();
  void setShape(Display* d);
  void markDirty(const RECT& area);
  void compose(const RECT& area);
  void put(const RECT& area);

  Form& form_;
  HWND__ handle_;
  ::Window xid_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;  // client area on the screen
  bool mapped_ = false;
  bool mapPending_ = false;              // shown, and mapped once its first picture is composed
  std::vector<std::uint32_t> image_;     // the persistent image, 0x00RRGGBB
  std::vector<std::uint32_t> composed_;  // what the window shows: image and controls
  RECT dirty_{};                         // waiting to be composed and put; empty for none
  CommandButton* pressed_ = nullptr;     // the button under a press not yet released
};

// The form window behind an X window of the program's, or null.
FormWindow* windowOf(::Window xid);
// Whether the X window is one of the program's own.
bool isOwnWindow(::Window xid);
// Puts every window's waiting changes on the screen: before each wait of a loop.
void paintPendingWindows();

}  // namespace tk::x11
