// Popup menus and modal dialogs of the in-memory desktop, played by the test's drivers.
#pragma once

#include "toolkit/form.h"
#include "toolkit/menu.h"

namespace hl::detail {

void runPopupMenu(tk::MenuItem& root);
void runModalDialog(tk::Form& form);
// The innermost open modal dialog, or null: while one is open, no other window takes input.
const tk::Form* modalForm();
void resetMenus();
void resetDialogs();

}  // namespace hl::detail
