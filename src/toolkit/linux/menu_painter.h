// A level of the popup menu drawn as Windows draws it: the face, the edge, each caption with the
// lit one on the highlight, the separators and the submenus' arrows.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/linux/menu_layout.h"

namespace tk::os {

// The level's rows measured in the menu's font at the screen's scale.
MenuLayout layOutMenuLevel(const MenuItem& parent, int scale);

// The level's picture, `layout.width() * scale` by `layout.height() * scale` pixels.
std::vector<std::uint32_t> paintMenuLevel(const MenuItem& parent, const MenuLayout& layout,
                                          int highlighted, int scale);

}  // namespace tk::os
