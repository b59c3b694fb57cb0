// Turning a borderless form into a sprite: sized, cut to its picture's shape and painted.
#pragma once

#include <cstdint>

#include "toolkit/form.h"
#include "winapi.h"

inline constexpr int kSizeFlag = 1;
inline constexpr int kShapeFlag = 2;
inline constexpr int kPaintFlag = 4;

// mod_RGN_UserFunction
void SetRGNPicture(std::int32_t index, tk::Form& form, bool paint);

// mod_RGN_Proc. Offsets are twips from the form's top-left corner.
void RGN_MakeForm(std::int32_t index, tk::Form& form, int flags, double x, double y, bool combine);
void RGN_SizeForm(std::int32_t index, tk::Form& form);
void RGN_SetWindow(std::int32_t index, tk::Form& form, double x, double y, bool combine);
HRGN RGN_CreateRegion(std::int32_t index, double x, double y);
void RGN_PaintPicture(std::int32_t index, tk::Form& form, double x, double y);

// The record a sprite index selects; any index that selects none is a range error.
const std::uint8_t* RGN_Record(std::int32_t index);
// Twips to whole pixels of a region offset: both operands rounded, the quotient truncated.
std::int32_t RGN_OffsetPixels(double twips, float twipsPerPixel);
