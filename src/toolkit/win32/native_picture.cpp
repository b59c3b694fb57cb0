/*
 * Finds a picture in the executable's resources by number and paints it on a device context. The
 * constructor looks for a bitmap first and for an icon only if there is none. A bitmap is just
 * measured there and loaded by the first draw, while an icon is loaded at once. Later draws reuse
 * the cached handles until the destructor releases them.
 */
#include "toolkit/win32/native_picture.h"

namespace tk::win32 {

namespace {

constexpr int kIconSize = 32;
// The wide forms of RT_BITMAP and RT_GROUP_ICON, whose macros follow UNICODE.
const LPCWSTR kBitmapType = MAKEINTRESOURCEW(2);
const LPCWSTR kIconGroupType = MAKEINTRESOURCEW(14);

bool hasResource(int id, LPCWSTR type) {
  return FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), type) != nullptr;
}

}  // namespace

NativePicture::NativePicture(int resourceId) : resourceId_(resourceId) {
  // Number 0 gives a picture of size 0 x 0 that draws nothing.
  if (resourceId == 0) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), kBitmapType)) {
    // The size comes from the bitmap's header: the bitmap itself is made when it is first
    // drawn, so that a picture that is only measured costs nothing at start-up.
    HGLOBAL data = LoadResource(instance, found);
    const void* bytes = data ? LockResource(data) : nullptr;
    const DWORD size = SizeofResource(instance, found);
    // Both header kinds begin with their own size, so the smaller one is enough to tell them
    // apart; the larger one's fields are read only after the second size check.
    if (bytes && size >= sizeof(BITMAPCOREHEADER)) {
      const auto* header = static_cast<const BITMAPINFOHEADER*>(bytes);
      if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = static_cast<const BITMAPCOREHEADER*>(bytes);
        width_ = core->bcWidth;
        height_ = core->bcHeight;
      } else if (size >= sizeof(BITMAPINFOHEADER)) {
        width_ = header->biWidth;
        // A negative height marks a top-down bitmap: -48 is stored as 48.
        height_ = header->biHeight < 0 ? -header->biHeight : header->biHeight;
      }
      isBitmap_ = true;
    }
  } else if (hasResource(resourceId, kIconGroupType)) {
    icon_ = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, kIconSize, kIconSize, 0));
    if (icon_) width_ = height_ = kIconSize;
  }
}

NativePicture::~NativePicture() {
  if (source_) {
    // A bitmap cannot be deleted while a DC holds it, so the DC gets its first bitmap back before
    // bitmap_ goes.
    SelectObject(source_, sourceOriginal_);
    DeleteDC(source_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  if (icon_) DestroyIcon(icon_);
}

void NativePicture::draw(HDC dc, int x, int y) const {
  if (isBitmap_ && !bitmap_) {
    bitmap_ =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId_),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  }
  if (bitmap_) {
    if (!source_) {
      source_ = CreateCompatibleDC(nullptr);
      sourceOriginal_ = SelectObject(source_, bitmap_);
    }
    BitBlt(dc, x, y, width_, height_, source_, 0, 0, SRCCOPY);
  } else if (icon_) {
    DrawIconEx(dc, x, y, icon_, width_, height_, 0, nullptr, DI_NORMAL);
  }
}

void drawPicture(HDC dc, const Picture& picture, int x, int y) {
  if (picture.empty()) return;
  static_cast<const NativePicture&>(picture.native()).draw(dc, x, y);
}

}  // namespace tk::win32

namespace tk::backend {

std::unique_ptr<NativePicture> loadPicture(int resourceId) {
  return std::make_unique<win32::NativePicture>(resourceId);
}

}  // namespace tk::backend
