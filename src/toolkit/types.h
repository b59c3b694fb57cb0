// Small value types shared by the forms toolkit and the windows written against it.
#pragma once

#include <cstdint>
#include <string>

namespace tk {

// A colour as the system's COLORREF (0x00BBGGRR), or one of the system colours below, which the
// backend resolves at drawing time.
using Colour = std::uint32_t;
inline constexpr Colour kSystemColourFlag = 0x80000000u;
inline constexpr Colour kButtonFace = kSystemColourFlag | 15;  // COLOR_BTNFACE
inline constexpr Colour kButtonText = kSystemColourFlag | 18;  // COLOR_BTNTEXT
inline constexpr Colour kWindowText = kSystemColourFlag | 8;   // COLOR_WINDOWTEXT
inline constexpr Colour kWhite = 0x00FFFFFFu;

constexpr Colour rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// An empty face means the toolkit's default font, which must show Japanese text.
struct Font {
  std::string face;
  float points = 9.0f;
  bool bold = false;
  int charset = 1;  // DEFAULT_CHARSET
};

}  // namespace tk
