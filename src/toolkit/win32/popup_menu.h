// Popup menus built from a MenuItem tree for the duration of one TrackPopupMenu call.
#pragma once

#include "winapi.h"

namespace tk::win32 {

// WM_INITMENUPOPUP while one of the toolkit's popup menus is open: a submenu title gets its
// click, then the submenu shows the captions that the click has set.
void initMenuPopup(HMENU menu);

}  // namespace tk::win32
