// mod_RGN_UserFunction: pixel counts to twips, and the ground line the game stands on.
#pragma once

#include <cstdint>
#include <type_traits>

#include "toolkit/app.h"

// Rounds to the nearest whole number, ties to even; a value outside 32 bits is an overflow.
std::int32_t RoundToLong(double value);

// A 16-bit or single-precision count is multiplied in single precision, anything wider in
// double precision; the product is then rounded, never truncated.
template <class Count>
std::int32_t PixelToTwip(float factor, Count count) {
  static_assert(std::is_arithmetic_v<Count>);
  if constexpr (std::is_same_v<Count, float> || (std::is_integral_v<Count> && sizeof(Count) <= 2)) {
    const float product = factor * static_cast<float>(count);
    return RoundToLong(product);
  } else {
    return RoundToLong(static_cast<double>(factor) * static_cast<double>(count));
  }
}

template <class Count>
std::int32_t PixelToTwipX(Count count) {
  return PixelToTwip(tk::twipsPerPixelX(), count);
}

template <class Count>
std::int32_t PixelToTwipY(Count count) {
  return PixelToTwip(tk::twipsPerPixelY(), count);
}

// A window's place or size in twips back to whole screen pixels, the unit the game counts in.
// A twip value made by PixelToTwipX or PixelToTwipY from a whole count comes back as that count
// at every factor above 1. Where a pixel is not a whole number of twips (7.5 at 192 dpi), twips
// stepped or compared directly would drift and miss: the game steps and compares in pixels.
std::int32_t TwipToPixelX(std::int32_t twips);
std::int32_t TwipToPixelY(std::int32_t twips);

// The bottom edge of the primary work area in twips: the top edge of a taskbar docked at the
// bottom, the screen's bottom where the taskbar stands at another edge.
std::int32_t GetGroundY();
