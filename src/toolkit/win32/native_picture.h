// A picture from the executable's resources: a bitmap (kept as a DIB section) or an icon.
#pragma once

#include "toolkit/backend.h"
#include "winapi.h"

namespace tk::win32 {

class NativePicture final : public backend::NativePicture {
 public:
  explicit NativePicture(int resourceId);
  ~NativePicture() override;
  NativePicture(const NativePicture&) = delete;
  NativePicture& operator=(const NativePicture&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Copies the picture at natural size with SRCCOPY, honouring the clip region of dc.
  void draw(HDC dc, int x, int y) const;

 private:
  int resourceId_;
  bool isBitmap_ = false;
  mutable HBITMAP bitmap_ = nullptr;
  // A memory DC holding bitmap_, made at the first draw and kept: the sprites are drawn again
  // on every step of a walk.
  mutable HDC source_ = nullptr;
  mutable HGDIOBJ sourceOriginal_ = nullptr;
  HICON icon_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

void drawPicture(HDC dc, const Picture& picture, int x, int y);

}  // namespace tk::win32
