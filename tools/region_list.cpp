/*
 * Covers the opaque pixels of a picture with rectangles in one pass from top to bottom. opaqueRuns
 * reduces a row to column ranges, and regionRectangles keeps a band open while those ranges stay
 * identical.
 */
#include "region_list.h"

#include <algorithm>
#include <utility>

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [first, end) columns

Runs opaqueRuns(const tk::Bitmap& picture, int y, std::uint32_t key) {
  Runs runs;
  int x = 0;
  while (x < picture.width) {
    if (picture.at(x, y) == key) {
      ++x;
      continue;
    }
    const int first = x;
    while (x < picture.width && picture.at(x, y) != key) ++x;
    runs.emplace_back(first, x);
  }
  return runs;
}

}  // namespace

std::vector<RegionRect> regionRectangles(const tk::Bitmap& picture) {
  std::vector<RegionRect> rects;
  if (picture.width == 0 || picture.height == 0) return rects;
  const std::uint32_t key = picture.at(0, 0);

  Runs band;
  int bandTop = 0;
  // Must run before band and bandTop are replaced, as it reads both. With run [1, 3) in rows 0 and
  // 1 and [1, 4) in row 2, the call at y = 2 emits {1, 0, 3, 2}.
  auto closeBand = [&](int bandEnd) {
    for (const auto& [first, end] : band) rects.push_back({first, bandTop, end, bandEnd});
    band.clear();
  };
  for (int y = 0; y < picture.height; ++y) {
    Runs runs = opaqueRuns(picture, y, key);
    if (runs == band) continue;  // the band goes on (an empty row after an empty row, too)
    closeBand(y);
    band = std::move(runs);
    bandTop = y;
  }
  // No differing row follows the last band, so its rectangles would be lost without this call.
  closeBand(picture.height);
  return rects;
}

RegionRect boundingRect(const std::vector<RegionRect>& rects) {
  if (rects.empty()) return {};
  RegionRect bound = rects.front();
  for (const RegionRect& r : rects) {
    bound.left = std::min(bound.left, r.left);
    bound.top = std::min(bound.top, r.top);
    bound.right = std::max(bound.right, r.right);
    bound.bottom = std::max(bound.bottom, r.bottom);
  }
  return bound;
}
