// The window and device-context handles of both Linux desktops: the program sees its windows
// through these, whichever desktop made them.
#pragma once

#include <optional>

#include "toolkit/backend.h"
#include "toolkit/standins/rect_set.h"
#include "winapi.h"

// The device context of a window's persistent image.
struct HDC__ {
  HWND__* window = nullptr;
  std::optional<standin::RectSet> clip;  // in image pixels; none: no clip
};

struct HWND__ {
  tk::backend::NativeWindow* owner = nullptr;
  HRGN region = nullptr;  // held by the window; window coordinates
  HDC__ dc;
};
