#include "toolkit/standins/colours.h"

namespace standin {

namespace {

// The desktop's system colours, a plain light scheme.
std::uint32_t systemColour(unsigned index) {
  switch (index) {
    case 5:   // window
    case 14:  // highlight text
    case 20:  // button highlight
      return 0xFFFFFF;
    case 15:  // button face
      return 0xF0F0F0;
    case 16:  // button shadow
      return 0xA0A0A0;
    case 2:  // active caption
      return 0x0A246A;
    case 9:  // caption text
      return 0xFFFFFF;
    case 1:  // desktop
      return 0x336699;
    default:  // the texts and frames: window text, button text, window frame
      return 0x000000;
  }
}

}  // namespace

std::uint32_t pixelOf(tk::Colour colour) {
  if (colour & tk::kSystemColourFlag) return systemColour(colour & 0xFF);
  const std::uint32_t r = colour & 0xFF;
  const std::uint32_t g = (colour >> 8) & 0xFF;
  const std::uint32_t b = (colour >> 16) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

}  // namespace standin
