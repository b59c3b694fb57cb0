// The native window of one form: a top-level window of the toolkit's own class with a
// persistent image, the form's lightweight controls painted over it and its buttons as children.
//
// Two changes wait until the program next looks at its messages (applyPendingWindowChanges):
// a move that keeps the window's size, and a repaint. Each costs the window system far more
// than the program's own drawing (under Wine a third of a millisecond for a move), and a tick
// that moves a sprite and then reshapes it need not wait for both; the forms keep their own
// bounds, so nothing the program reads changes. A change of size is made at once, as the
// persistent image follows the window's client area. A waiting repaint of a visible window is
// drawn there and then, only the part that changed, without the round of WM_PAINT.
#pragma once

#include <vector>

#include "toolkit/backend.h"
#include "toolkit/win32/button_set.h"
#include "toolkit/win32/persistent_image.h"

namespace tk::win32 {

class Window final : public backend::NativeWindow {
 public:
  explicit Window(Form& form);
  ~Window() override;

  // The window is made when it is first needed: shown, asked for its handle, or running a menu
  // or a dialog. Until then its bounds and its image are kept here.
  HWND hwnd() override;
  void setBounds(int xPixels, int yPixels, int widthPixels, int heightPixels) override;
  void setVisible(bool visible) override;
  HDC imageDC() override { return image_.dc(); }
  void clearImage(Colour colour) override;
  void drawPicture(const Picture& picture, int xPixels, int yPixels) override;
  void invalidate() override;
  void invalidateArea(int xPixels, int yPixels, int widthPixels, int heightPixels) override;
  void popupMenu(MenuItem& root) override;
  void runModal() override;

  // The class name of every form's window.
  static const wchar_t* className();

  // Makes the waiting move and repaint of this window.
  void applyPendingChanges();

 private:
  // The screen, a monitor or the work area changed (WM_DISPLAYCHANGE, SPI_SETWORKAREA).
  static void screenChanged();
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  // Draws the part of the window within `area` (client pixels) on `target`.
  void compose(HDC target, const RECT& area);
  void realise();
  // The window's bounds on the screen for these bounds of its client area.
  RECT outerRect(const RECT& client) const;
  void fitImageToClient();
  bool framed() const;
  // Puts the window on the list of windows with a change waiting, or takes it off.
  void updatePending();
  // A modal form going: the windows it disabled enabled again, the activation handed back.
  void endModal();

  struct ModalState {
    bool open = false;
    std::vector<HWND> disabled;
    HWND returnTo = nullptr;
  };

  Form& form_;
  PersistentImage image_;
  ButtonSet buttons_;
  HWND hwnd_ = nullptr;
  bool realised_ = false;  // made once at most: a window destroyed from outside stays gone
  RECT bounds_{};          // the client area on the screen, until the window is made
  bool movePending_ = false;
  POINT pendingPosition_{};
  RECT dirty_{};  // the part waiting to be repainted; empty for none
  ModalState modal_;
};

// Makes the waiting moves and repaints of every window: called before each wait for messages
// and before the system's own loops (a popup menu, a message box).
void applyPendingWindowChanges();

}  // namespace tk::win32
