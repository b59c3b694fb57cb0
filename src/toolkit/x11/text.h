// The text calls of the X11 desktop's painters: linux/text.h's, in the desktop's fonts.
#pragma once

#include "toolkit/linux/text.h"

namespace tk::x11 {

using os::drawText;
using os::lineHeight;
using os::TextPlacement;
using os::textWidth;

}  // namespace tk::x11
