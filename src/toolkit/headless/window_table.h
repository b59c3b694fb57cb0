// The windows of the in-memory desktop: one record per window ever created, kept after the
// window is destroyed so that a stale handle is recognised, and the stacking order of the live
// ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/standins/rect_set.h"
#include "winapi.h"

struct HWND__;

// The device context of a window's persistent image.
struct HDC__ {
  HWND__* window = nullptr;
  std::optional<standin::RectSet> clip;  // in image pixels; none: no clip
};

struct HWND__ {
  tk::Form* form = nullptr;  // null once the window is destroyed
  bool framed = false;
  int x = 0, y = 0;  // outer top-left, screen pixels
  int clientWidth = 0, clientHeight = 0;
  bool visible = false;
  bool tookFocus = false;
  HRGN region = nullptr;  // held by the window; window coordinates
  // The persistent image, as large as the client area, pixels 0x00RRGGBB.
  std::vector<std::uint32_t> image;
  HDC__ dc;

  bool alive() const { return form != nullptr; }
};

namespace hl::detail {

// Frame thickness of framed windows; the title bar is as high as the screen's caption.
inline constexpr int kFrameBorder = 3;

struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets frameInsets(const HWND__& window);
int outerWidth(const HWND__& window);
int outerHeight(const HWND__& window);
// Where the close box of a framed window's title bar lies, in window coordinates.
RECT closeBox(const HWND__& window);

HWND__* createWindowRecord(tk::Form& form);
// The window is gone: it releases its region and its image; the record stays, marked dead.
void destroyWindowRecord(HWND__& window);

// The live window behind a handle, or null.
HWND__* liveWindow(HWND handle);
HWND__* windowOf(const tk::Form& form);
HWND__* windowOfDC(HDC dc);
// Live windows, topmost first.
std::vector<HWND__*> stackingTopFirst();
void raise(HWND__& window);
// Places a framed or borderless window's outer box centred in the work area.
void centreInWorkArea(tk::Form& form);
void resetWindows();

}  // namespace hl::detail
