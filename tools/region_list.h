// The rectangle list of a sprite picture: the rule by which a window region follows from it.
#pragma once

#include <vector>

#include "toolkit/bitmap_file.h"

struct RegionRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool operator==(const RegionRect&) const = default;
};

// Every pixel not of the top-left pixel's colour is opaque. Each row's maximal opaque runs,
// left to right; consecutive rows with the same runs form one band, an empty row ends a band;
// one rectangle per run of each band, bands from top to bottom.
std::vector<RegionRect> regionRectangles(const tk::Bitmap& picture);

// The smallest rectangle holding all of them (all zero for none).
RegionRect boundingRect(const std::vector<RegionRect>& rects);
