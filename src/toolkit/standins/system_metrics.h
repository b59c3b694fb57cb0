// The screen as the backend knows it, for the system-metrics calls shared by the backends
// without Windows (GetSystemMetrics, SystemParametersInfoW). Each backend implements these.
#pragma once

#include "winapi.h"

namespace standin {

int screenWidth();
int screenHeight();
// The work area of the primary screen, as it is now.
RECT workArea();
// The height of a framed window's title bar.
int captionHeight();

}  // namespace standin
