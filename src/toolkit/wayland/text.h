// The text calls of the Wayland desktop's painters: linux/text.h's, in the desktop's fonts.
#pragma once

#include "toolkit/linux/text.h"

namespace tk::wayland {

using os::drawText;
using os::lineHeight;
using os::TextPlacement;
using os::textWidth;

}  // namespace tk::wayland
