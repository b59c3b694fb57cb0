#include "toolkit/win32/persistent_image.h"

#include <algorithm>

namespace tk::win32 {

namespace {

// A top-down 32-bit DIB section of at least 1 x 1 pixels; null if it cannot be made.
HBITMAP createDib(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

PersistentImage::PersistentImage() : dc_(CreateCompatibleDC(nullptr)) {}

PersistentImage::~PersistentImage() {
  if (original_) SelectObject(dc_, original_);
  if (bitmap_) DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void PersistentImage::resize(int width, int height, COLORREF fill) {
  HBITMAP bitmap = createDib(width, height);
  if (!bitmap) return;
  HGDIOBJ previous = SelectObject(dc_, bitmap);
  if (bitmap_)
    DeleteObject(bitmap_);
  else
    original_ = previous;
  bitmap_ = bitmap;
  width_ = width;
  height_ = height;
  this->fill(fill);
}

void PersistentImage::fill(COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, std::max(width_, 1), std::max(height_, 1)};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

}  // namespace tk::win32
