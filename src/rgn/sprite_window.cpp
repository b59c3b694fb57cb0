/*
 * Gives a form the size, outline and picture of a sprite, with RGN_MakeForm directing the steps
 * its flags ask for. It fills the region tables on its first call, so the other functions rely on
 * it having run before they read a record. Window outline and paint clip both come from
 * RGN_CreateRegion, which keeps the picture inside the shape. A created region belongs to the
 * caller until it is deleted or handed to the window.
 */
#include "rgn/sprite_window.h"

#include <cstring>
#include <limits>

#include "rgn/region_tables.h"
#include "rgn/runtime_errors.h"
#include "rgn/screen_units.h"
#include "ui/sprite_picture_store.h"

namespace {

struct SpriteSize {
  int height;
  int width;
};

// The pictures' sizes in pixels. The window takes them in twips of the screen it is on, so that
// at any dpi it fits its picture (at 15 twips per pixel: 240 x 4500 for the run-up board, ...).
constexpr SpriteSize kSpriteSizes[9] = {{16, 300}, {16, 150}, {32, 32}, {32, 41}, {32, 32},
                                        {32, 32},  {32, 32},  {32, 32}, {32, 32}};

// Copying the bytes avoids reading a byte array through an integer pointer, which the aliasing
// rules forbid.
std::int32_t readInt32(const std::uint8_t* bytes, int offset) {
  std::int32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// Moves a region by an offset in twips, as whole pixels.
void offsetByTwips(HRGN region, double x, double y) {
  OffsetRgn(region, RGN_OffsetPixels(x, tk::twipsPerPixelX()),
            RGN_OffsetPixels(y, tk::twipsPerPixelY()));
}

}  // namespace

void SetRGNPicture(std::int32_t index, tk::Form& form, bool paint) {
  RGN_MakeForm(index, form,
               paint ? (kSizeFlag | kShapeFlag | kPaintFlag) : (kSizeFlag | kShapeFlag), 0, 0,
               false);
}

void RGN_MakeForm(std::int32_t index, tk::Form& form, int flags, double x, double y, bool combine) {
  if (RGNLoaded != -1) {
    RGN_LoadData();
    RGNLoaded = -1;
  }
  if (!form.autoRedraw()) form.setAutoRedraw(true);
  if (flags & kSizeFlag) RGN_SizeForm(index, form);
  if (flags & kShapeFlag) RGN_SetWindow(index, form, x, y, combine);
  // Clearing comes before painting, so the new picture is not drawn over the old one, and happens
  // whatever the flags are.
  form.cls();
  if (flags & kPaintFlag) RGN_PaintPicture(index, form, x, y);
}

void RGN_SizeForm(std::int32_t index, tk::Form& form) {
  // An index without a size leaves the form as it is, whereas RGN_Record ends the program for an
  // index outside its tables.
  if (index < 0 || index > 8) return;
  form.setHeight(PixelToTwipY(kSpriteSizes[index].height));
  form.setWidth(PixelToTwipX(kSpriteSizes[index].width));
}

const std::uint8_t* RGN_Record(std::int32_t index) {
  // Indexes 10000 to 10007 select user records 0 to 7; the small indexes select sprite records.
  if (index >= 10000) {
    if (index > 10007) RangeError();
    return UserRGNTable[index - 10000].bytes;
  }
  if (index < 0 || index > 9) RangeError();
  return RGNTable[index].bytes;
}

std::int32_t RGN_OffsetPixels(double twips, float twipsPerPixel) {
  const std::int32_t dividend = RoundToLong(twips);
  const std::int32_t divisor = RoundToLong(twipsPerPixel);
  if (divisor == 0) FatalError("Division by zero");
  // Integer division drops the remainder toward zero: at 15 twips per pixel, 100 twips give 6
  // pixels and -100 give -6.
  return dividend / divisor;
}

HRGN RGN_CreateRegion(std::int32_t index, double x, double y) {
  const XFORM identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const std::uint8_t* record = RGN_Record(index);
  // RGNDATA keeps its header size at byte 0 and the size of its rectangles at byte 12. A 32-byte
  // header with 30 rectangles of 16 bytes gives 512, a full slot. The sum is made in 64 bits so
  // that the range test can see an overflow.
  const std::int64_t byteCount =
      static_cast<std::int64_t>(readInt32(record, 0)) + readInt32(record, 12);
  if (byteCount > std::numeric_limits<std::int32_t>::max() ||
      byteCount < std::numeric_limits<std::int32_t>::min())
    OverflowError();
  HRGN region = ExtCreateRegion(&identity, static_cast<DWORD>(byteCount),
                                reinterpret_cast<const RGNDATA*>(record));
  if (region == nullptr) FatalError("It failed in reading of region data.");
  if (x != 0 || y != 0) offsetByTwips(region, x, y);
  return region;
}

void RGN_SetWindow(std::int32_t index, tk::Form& form, double x, double y, bool combine) {
  HRGN region = RGN_CreateRegion(index, x, y);
  if (combine) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one; that copy
    // stays ours to delete.
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(form.hWnd(), current);
    CombineRgn(region, current, region, RGN_OR);
    DeleteObject(current);
  }
  // On success the window system owns the region: it is neither deleted nor used again here.
  if (SetWindowRgn(form.hWnd(), region, TRUE) == 0)
    FatalError("It failed in plastic surgery of a window.");
}

void RGN_PaintPicture(std::int32_t index, tk::Form& form, double x, double y) {
  HRGN clip = RGN_CreateRegion(index, 0, 0);
  offsetByTwips(clip, x, y);
  // Selecting a clip region copies it, so clip is still ours and is deleted at the end.
  SelectClipRgn(form.hDC(), clip);
  const auto picture = static_cast<std::int16_t>(index);
  // The picture list has its own bound, apart from the one RGN_Record checks.
  if (picture < 0 || picture >= static_cast<int>(frm_RGN_Picture->pPicture.size())) RangeError();
  form.paintPicture(frm_RGN_Picture->pPicture[picture].picture, RoundToLong(x), RoundToLong(y));
  // A null region lifts the clip, so later drawing on this form is not confined to the sprite.
  SelectClipRgn(form.hDC(), nullptr);
  DeleteObject(clip);
}
