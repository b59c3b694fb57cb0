#include "toolkit/win32/persistent_image.h"

#include <algorithm>
#include <cstdint>

namespace tk::win32 {

namespace {

// A top-down 32-bit DIB section of at least 1 x 1 pixels; null if it cannot be made.
HBITMAP createDib(int width, int height, void*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bits = nullptr;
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
  void* bits = nullptr;
  HBITMAP bitmap = createDib(width, height, bits);
  if (!bitmap) return;
  HGDIOBJ previous = SelectObject(dc_, bitmap);
  if (bitmap_)
    DeleteObject(bitmap_);
  else
    original_ = previous;
  bitmap_ = bitmap;
  bits_ = static_cast<std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  this->fill(fill);
}

// The whole image, as on the in-memory desktop, written straight into the DIB: a brush, a FillRect
// and a DeleteObject took some tens of microseconds of every step of the walk under Wine. A
// colour that is not plain RGB is left to GDI.
void PersistentImage::fill(COLORREF colour) {
  if (bits_ && (colour >> 24) == 0) {
    GdiFlush();  // drawing still batched for the DIB lands before its pixels are overwritten
    const std::uint32_t pixel =
        GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
    std::fill_n(bits_, static_cast<std::size_t>(std::max(width_, 1)) * std::max(height_, 1), pixel);
    return;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, std::max(width_, 1), std::max(height_, 1)};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

}  // namespace tk::win32
