// Writes the region records as C++: the initialisers RGN_Data0, RGN_Data1, ... of RGNTable.
#pragma once

#include <string>
#include <vector>

#include "region_list.h"

struct SpriteRegion {
  std::string pictureName;  // for the reader of the generated file
  std::vector<RegionRect> rects;
};

// One initialiser per sprite, in order; each writes the sprite's whole record (header, then
// the rectangles) into its slot, little-endian.
std::string regionRecordSource(const std::vector<SpriteRegion>& sprites);
