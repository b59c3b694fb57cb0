// A form window's pixels as both Linux desktops keep them: the persistent image as the form's
// size changes, and the shape the screen shows at scale S, cut at the ground line, with every
// pixel outside it transparent. Rules only, on pixel vectors; the desktops put them on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "winapi.h"

namespace tk::os {

// The image at a new size: what still fits stays where it was, the rest is `background`.
std::vector<std::uint32_t> resizedImage(const std::vector<std::uint32_t>& image, int width,
                                        int height, int newWidth, int newHeight,
                                        std::uint32_t background);

// The rows of a window's screen pixels above the ground line (screen rows), 0 to its height.
int rowsAboveGround(int groundLine, int screenTop, int screenHeight);

// How a window that moves or changes size takes its new cut at the ground line: the server
// shows each request's result, so neither the window at its old place with its new shape nor
// at its new place with its old one may show a row at or below the line. A window going down
// is cut for its new place before it moves, one going up moves before its cut grows. Rows to
// cut the shape at, screen rows from the window's top; -1 where no cut is made.
struct CutSteps {
  int beforeMove = -1;
  int afterMove = -1;
};
// `rowsShown` rows of the shape as the screen has it (`shownWhole`: not shaped at all).
CutSteps cutStepsForMove(int groundLine, int oldTop, int newTop, int newHeight, int rowsShown,
                         bool shownWhole);

// What the screen shows of a window: the whole of it, or the rectangles (screen pixels).
struct ShownShape {
  bool whole = true;
  std::vector<RECT> rects;
};
// The region's rectangles (the game's pixels, y-x banded; null for no region) at scale S, cut
// at `rowsShown` of the window's `screenHeight` rows. No region and every row shown is the
// whole window.
ShownShape shownShape(const std::vector<RECT>* region, int width, int height, int scale,
                      int rowsShown);

// `area` of the pixels (0x00RRGGBB, `width` a row) made 0xFFRRGGBB inside the shape and 0,
// fully transparent, outside it.
void maskToShape(std::vector<std::uint32_t>& pixels, int width, const ShownShape& shape,
                 const RECT& area);

}  // namespace tk::os
