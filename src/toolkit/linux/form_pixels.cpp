/*
 * Works out which rows and pixels of a form window show above the ground line and marks them in
 * the alpha byte. A cut is a count of rows: rowsAboveGround yields it, cutStepsForMove orders it
 * around a move, and shownShape turns it into rectangles for maskToShape. No state is kept, so the
 * caller passes in what the screen shows now.
 */
#include "toolkit/linux/form_pixels.h"

#include <algorithm>

#include "toolkit/standins/canvas.h"
#include "toolkit/standins/screen_scaling.h"

namespace tk::os {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

std::vector<std::uint32_t> resizedImage(const std::vector<std::uint32_t>& image, int width,
                                        int height, int newWidth, int newHeight,
                                        std::uint32_t background) {
  std::vector<std::uint32_t> resized(static_cast<std::size_t>(newWidth) * newHeight, background);
  // The two images differ in stride, so a single block copy would shear the picture whenever the
  // width changes.
  for (int row = 0; row < std::min(height, newHeight); ++row)
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(row) * width, std::min(width, newWidth),
                resized.begin() + static_cast<std::ptrdiff_t>(row) * newWidth);
  return resized;
}

int rowsAboveGround(int groundLine, int screenTop, int screenHeight) {
  // The inner max keeps clamp's bounds in order for a negative height. A line at 700 and a top at
  // 650 show 50 of 100 rows.
  return std::clamp(groundLine - screenTop, 0, std::max(screenHeight, 0));
}

CutSteps cutStepsForMove(int groundLine, int oldTop, int newTop, int newHeight, int rowsShown,
                         bool shownWhole) {
  const int rows = rowsAboveGround(groundLine, newTop, newHeight);
  // What the shape held now shows once the window stands at its new place and size.
  const int showing = shownWhole ? newHeight : std::min(rowsShown, newHeight);
  if (showing <= rows) return {-1, rows != rowsShown ? rows : -1};
  // Cut enough for both places: what shows at the old place too stays above the line.
  const int both = std::min(rows, rowsAboveGround(groundLine, oldTop, newHeight));
  // With the line at 100, a whole window going from top 70 to 60 and growing to 80 rows is cut at
  // 30, moved, then cut at 40.
  return {both, both != rows ? rows : -1};
}

ShownShape shownShape(const std::vector<RECT>* region, int width, int height, int scale,
                      int rowsShown) {
  if (region == nullptr && rowsShown >= height * scale) return {};
  return {false, standin::shapeOnScreen(
                     region != nullptr ? *region : std::vector<RECT>{{0, 0, width, height}}, scale,
                     rowsShown)};
}

void maskToShape(std::vector<std::uint32_t>& pixels, int width, const ShownShape& shape,
                 const RECT& area) {
  auto row = [&](int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; };
  if (shape.whole) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) row(y)[x] |= kOpaque;
    return;
  }
  for (const RECT& r : shape.rects) {
    const RECT in = standin::intersection(r, area);
    for (int y = in.top; y < in.bottom; ++y)
      for (int x = in.left; x < in.right; ++x) row(y)[x] |= kOpaque;
  }
  // Inside pixels are at least kOpaque by now, black included, so what is less lies outside.
  // Pixels must come in with the top byte clear, or they would stay.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (row(y)[x] < kOpaque) row(y)[x] = 0;
}

}  // namespace tk::os
