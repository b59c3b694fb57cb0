// How the parts of the in-memory desktop are set up afresh by hl::reset.
#pragma once

#include "toolkit/headless/desktop.h"

namespace hl::detail {

void setScreen(const ScreenSetup& screen);
void resetRandom();
void resetMessageBoxes();
void resetWindowRegionHooks();

}  // namespace hl::detail
