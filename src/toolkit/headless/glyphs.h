// Placeholder text: every character is drawn as a solid 5 x 7 block, so a picture of the
// desktop shows where text stands and how it wraps, though not what it says.
#pragma once

#include <string>
#include <vector>

#include "toolkit/standins/text_layout.h"
#include "winapi.h"

namespace hl::detail {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;
inline constexpr int kLineAdvance = 9;

using standin::TextPlacement;

// The top-left corners of the blocks of a UTF-8 text laid out in the box: wrapped at spaces
// where it can be, inside the characters where a word is too long; blanks get no block.
std::vector<POINT> layoutText(const std::string& utf8, const RECT& box, TextPlacement placement);

}  // namespace hl::detail
