// Fonts for labels and buttons, created once per distinct face, size, weight and charset.
#pragma once

#include "toolkit/types.h"
#include "winapi.h"

namespace tk::win32 {

// A font with exactly the given face and charset; an empty face gives defaultFont().
HFONT fontFor(const Font& font);
// The toolkit's default font: a GUI face that shows Japanese.
HFONT defaultFont();

}  // namespace tk::win32
