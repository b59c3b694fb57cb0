// What a form window shows, composed with the one painter at the screen's scale.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/form.h"

namespace tk::os {

// Composes `area` (the game's pixels) of the window into `composed` (screen pixels, each of the
// game's `scale` x `scale`): the persistent `image` (`width` a row) where the form keeps one,
// its back colour otherwise, and the controls over it. Returns the area on the screen.
RECT composeForm(const Form& form, const std::vector<std::uint32_t>& image, int width,
                 std::vector<std::uint32_t>& composed, int scale, const RECT& area);

}  // namespace tk::os
