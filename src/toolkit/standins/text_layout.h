// What both text renderers without Windows share: where a text stands in its box, and a UTF-8
// text as its characters.
#pragma once

#include <string>
#include <string_view>

namespace standin {

enum class TextPlacement { TopLeft, TopCentre, Middle };

// Each byte that does not begin a whole, well-formed sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace standin
