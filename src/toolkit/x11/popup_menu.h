// The popup menu, drawn by the program: it opens at the pointer, its submenus open beside their
// titles as the pointer rests on them or clicks them (the title's click running first), and it
// closes on a choice, Escape or a click elsewhere.
#pragma once

#include "toolkit/menu.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

// Returns once the menu has closed, after running the chosen item's click.
void runPopupMenu(MenuItem& root);
bool isMenuWindow(::Window window);

}  // namespace tk::x11
