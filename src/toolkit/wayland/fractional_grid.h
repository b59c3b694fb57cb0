// Surfaces on an output of a fractional scale, drawn in the output's own pixels. A compositor
// that scales an output by f = n / 120 (as the fractional-scale protocol tells n) shows a surface
// of logical place x and size w on the output's pixels round(x f) up to round((x + w) f), each
// end rounded half away from zero. A buffer of exactly that many pixels, given the logical size
// by a viewport, shows each of its pixels on one of the output's: none is resampled. The game's
// window wants its own run of the output's pixels: the surface starts on the last one at or
// before it and is padded there with transparent pixels, and ends on the first at or after it.
#pragma once

namespace tk::wayland {

// The output's pixel where the logical coordinate falls at scale n / 120.
int outputPixel(int logical, int scale120);

struct GridSpan {
  int logical = 0;  // the surface's logical start
  int length = 0;   // its logical size, at least 1
  int pad = 0;      // the output's pixels from the surface's start to the wanted first one
  int pixels = 0;   // the buffer's size: exactly the output's pixels the surface covers
};

// The span of a surface that covers the output's pixels first .. first + count - 1.
GridSpan spanOver(int first, int count, int scale120);

// The output's pixel under a logical offset within a surface that starts at `surfaceLogical`
// (the pointer's place), counted from the surface's first pixel.
int pixelWithin(int surfaceLogical, double offset, int scale120);

}  // namespace tk::wayland
