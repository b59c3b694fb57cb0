// An open menu's items, published on its window for other programs to read, as a Win32 menu's
// items can be read by another program: the end-to-end tests see what the menu shows and where.
#pragma once

#include <string>
#include <vector>

#include "toolkit/x11/connection.h"

namespace tk::x11 {

struct PublishedMenuItem {
  int level = 0, index = 0;
  std::string text;  // "-" for a separator
  bool separator = false, submenu = false, selected = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // on the screen, right and bottom exclusive
};

// Sets _PKTN_MENU_ITEMS, a UTF8_STRING of one JSON object per line and item.
void publishMenuItems(::Window window, const std::vector<PublishedMenuItem>& items);

}  // namespace tk::x11
