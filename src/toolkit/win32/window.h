// The native window of one form: a top-level window of the toolkit's own class with a
// persistent image, the form's lightweight controls painted over it and its buttons as children.
#pragma once

#include "toolkit/backend.h"
#include "toolkit/win32/button_set.h"
#include "toolkit/win32/persistent_image.h"

namespace tk::win32 {

class Window final : public backend::NativeWindow {
 public:
  explicit Window(Form& form);
  ~Window() override;

  HWND hwnd() override { return hwnd_; }
  void setBounds(int xPixels, int yPixels, int widthPixels, int heightPixels) override;
  void setVisible(bool visible) override;
  HDC imageDC() override { return image_.dc(); }
  void clearImage(Colour colour) override;
  void drawPicture(const Picture& picture, int xPixels, int yPixels) override;
  void invalidate() override;
  void popupMenu(MenuItem& root) override;
  void runModal() override;

  // The class name of every form's window.
  static const wchar_t* className();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  void fitImageToClient();
  bool framed() const;

  Form& form_;
  PersistentImage image_;
  ButtonSet buttons_;
  HWND hwnd_ = nullptr;
};

}  // namespace tk::win32
