// The region calls of gdi32, and the accounting of who holds each region.
#include "toolkit/standins/region_handles.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace standin {

namespace {

// The map holds the program's regions and those handed to a window, while live counts the
// program's alone. Numbers start at 1, so no region gets the null handle.
struct RegionBook {
  std::unordered_map<std::uintptr_t, HRGN__> regions;
  // The handles given out since the book was last reset: [first, next).
  std::uintptr_t first = 1;
  std::uintptr_t next = 1;
  int live = 0;
  int misuse = 0;
};

// Never destroyed: forms held in the program's statics unhook their windows, regions and
// timers from it while the process exits.
RegionBook& book() {
  static auto* regions = new RegionBook;
  return *regions;
}

std::uintptr_t number(HRGN handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// Also true for a handle deleted since the last reset, which is how a stale handle is told from
// null or an older one.
bool givenOut(HRGN handle) {
  return number(handle) >= book().first && number(handle) < book().next;
}

}  // namespace

HRGN newRegion(RectSet shape) {
  const std::uintptr_t handle = book().next++;
  book().regions.emplace(handle, HRGN__{HRGN__::Holder::Program, std::move(shape)});
  ++book().live;
  return reinterpret_cast<HRGN>(handle);
}

// The pointer stays good while other regions are added, but not once this one is erased or the
// book is reset.
HRGN__* anyRegion(HRGN handle) {
  auto it = book().regions.find(number(handle));
  return it == book().regions.end() ? nullptr : &it->second;
}

// A region that a window holds, or one already deleted, counts as misuse. Null and handles from
// before the last reset are refused without being counted.
HRGN__* programRegion(HRGN handle) {
  HRGN__* region = anyRegion(handle);
  if (region == nullptr || region->holder != HRGN__::Holder::Program) {
    if (region != nullptr || givenOut(handle)) ++book().misuse;
    return nullptr;
  }
  return region;
}

// The entry stays in the map, but programRegion refuses its handle from now on. The region must
// still be the program's, or live drops twice for it.
void handToWindow(HRGN__& region) {
  region.holder = HRGN__::Holder::Window;
  --book().live;
}

// The live count already dropped in handToWindow, so only the entry goes.
void releaseFromWindow(HRGN handle) {
  book().regions.erase(number(handle));
}

void resetRegions() {
  // Handles from before stay unknown, never mistaken for new ones.
  const std::uintptr_t next = book().next;
  book() = RegionBook();
  // If handles 1 to 3 were given out, first and next both become 4: handle 2 is then unknown, and
  // using it is no misuse.
  book().first = book().next = next;
}

int liveRegions() {
  return book().live;
}
int regionMisuse() {
  return book().misuse;
}
int keptRegions() {
  return static_cast<int>(book().regions.size());
}

}  // namespace standin

using standin::programRegion;
using standin::RectSet;

HRGN ExtCreateRegion(const XFORM* transform, DWORD byteCount, const RGNDATA* data) {
  // Only the identity transform is supported; the game passes nothing else.
  if (transform != nullptr &&
      (transform->eM11 != 1.0f || transform->eM12 != 0.0f || transform->eM21 != 0.0f ||
       transform->eM22 != 1.0f || transform->eDx != 0.0f || transform->eDy != 0.0f))
    return nullptr;
  if (data == nullptr || byteCount < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& header = data->rdh;
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
  // Multiplied in 64 bits, since 268435457 rectangles of 16 bytes would wrap to 16 in 32 bits and
  // pass the size checks.
  const std::uint64_t rectBytes = std::uint64_t{header.nCount} * sizeof(RECT);
  if (header.nRgnSize < rectBytes) return nullptr;
  if (byteCount < std::uint64_t{sizeof(RGNDATAHEADER)} + header.nRgnSize) return nullptr;

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data) + sizeof(RGNDATAHEADER);
  std::vector<RECT> rects(header.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), bytes, rects.size() * sizeof(RECT));
  return standin::newRegion(RectSet(rects));
}

// Corners may come in either order. Equal edges still give a valid handle, to an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return standin::newRegion(RectSet({{left, top, right, bottom}}));
}

int OffsetRgn(HRGN region, int dx, int dy) {
  HRGN__* r = programRegion(region);
  if (r == nullptr) return ERROR;
  r->shape.offset(dx, dy);
  return r->shape.complexity();
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  // All three are looked up before any is tested, so each bad handle is counted. The destination
  // may also be a source, because the new shape is complete before it is assigned.
  HRGN__* d = programRegion(destination);
  HRGN__* a = programRegion(source1);
  HRGN__* b = programRegion(source2);
  if (d == nullptr || a == nullptr || b == nullptr) return ERROR;
  switch (mode) {
    case RGN_OR:
      d->shape = a->shape.unite(b->shape);
      break;
    case RGN_AND:
      d->shape = a->shape.intersect(b->shape);
      break;
    default:
      return ERROR;
  }
  return d->shape.complexity();
}

BOOL DeleteObject(HGDIOBJ object) {
  const auto region = static_cast<HRGN>(object);
  // This check keeps live right: a second delete finds no entry, counts as misuse and returns
  // FALSE before the count is touched.
  if (programRegion(region) == nullptr) return FALSE;
  standin::book().regions.erase(standin::number(region));
  --standin::book().live;
  return TRUE;
}
