// The persistent image of a form (AutoRedraw): a memory device context holding a DIB section
// as large as the client area. The game selects clip regions into its DC and draws through them.
#pragma once

#include <cstdint>

#include "winapi.h"

namespace tk::win32 {

class PersistentImage {
 public:
  PersistentImage();
  ~PersistentImage();
  PersistentImage(const PersistentImage&) = delete;
  PersistentImage& operator=(const PersistentImage&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // A new, filled image of the given size; nothing of the old one is kept.
  void resize(int width, int height, COLORREF fill);
  void fill(COLORREF colour);

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;  // the DIB's pixels, top row first
  HGDIOBJ original_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tk::win32
