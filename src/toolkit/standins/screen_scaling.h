// A program that is not dpi-aware on a screen of 192 dots per inch and more, as Windows shows
// it: the program sees a screen of whole-number scale S (the times 96 goes into the dots per
// inch) fewer pixels and draws at dpi / S, and every one of its pixels shows as S x S pixels of
// the screen. The game's pixels are placed so that the work area's left and bottom edges fall
// on the screen's pixels exactly: the ground line stays on the panel's edge.
#pragma once

#include <vector>

#include "winapi.h"

namespace standin {

// S for the screen's dots per inch: 1 below 192.
int scaleForDpi(int dpi);

struct ScreenScaling {
  int scale = 1;
  // The screen pixel on which the game's pixel (0, 0) lies: less than the scale from the game's
  // corner on the screen.
  int originX = 0, originY = 0;

  int toScreenX(int x) const { return x * scale + originX; }
  int toScreenY(int y) const { return y * scale + originY; }
  // A rectangle of the screen in the game's pixels: what lies wholly on it.
  RECT fromScreen(const RECT& screen) const;
};

// The scaling at which the screen's work area has its left and bottom edges on game pixels, the
// game's positions counted from `corner` of the screen (the primary monitor's top-left).
ScreenScaling scalingFor(int dpi, const RECT& screenWorkArea, POINT corner = {0, 0});

// The rectangles of a shape (window pixels of the game, y-x banded) as the screen shows them:
// each pixel S x S, and nothing from row `rowsShown` of the screen's pixels down.
std::vector<RECT> shapeOnScreen(const std::vector<RECT>& rects, int scale, int rowsShown);

}  // namespace standin
