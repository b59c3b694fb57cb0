// A fresh desktop for the next test.
#include "toolkit/forms_internal.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"
#include "toolkit/headless/dialogs.h"
#include "toolkit/headless/event_loop.h"
#include "toolkit/headless/window_table.h"
#include "toolkit/headless/world.h"
#include "toolkit/screen_change.h"
#include "toolkit/standins/region_handles.h"

void hl::reset(const ScreenSetup& screen) {
  // The forms go first: their windows and timers unhook themselves from the parts below.
  tk::detail::discardAllForms();
  tk::detail::collectGarbage();
  detail::resetWindows();
  standin::resetRegions();
  detail::resetWindowRegionHooks();
  detail::resetEventLoop();
  detail::resetMenus();
  detail::resetDialogs();
  detail::resetMessageBoxes();
  detail::resetRandom();
  detail::setScreen(screen);
  tk::detail::resetScreenChange();
  detail::resetWorld();
}
