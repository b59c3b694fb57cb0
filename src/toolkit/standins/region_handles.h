// Region handles. A handle is a number given out once: the regions that the program or a window
// holds are kept, a region deleted or released by its window is forgotten, and a later use of
// its handle by the program is still told apart from a handle never given out, and counted.
#pragma once

#include "toolkit/standins/rect_set.h"
#include "winapi.h"

struct HRGN__ {
  enum class Holder { Program, Window };
  Holder holder = Holder::Program;
  standin::RectSet shape;
};

namespace standin {

HRGN newRegion(RectSet shape);
// The region behind a handle that the program passes, if the program still owns it. A handle
// that was deleted or handed to a window counts as misuse; null or unknown ones are just no
// region.
HRGN__* programRegion(HRGN handle);
// The region behind a handle whoever holds it, seen without counting (for the test's eyes and
// the window that holds it).
HRGN__* anyRegion(HRGN handle);
void handToWindow(HRGN__& region);
// The window that held the region let it go: it is freed.
void releaseFromWindow(HRGN handle);
void resetRegions();
// Regions the program created and still owns, and its uses of handles it no longer held.
int liveRegions();
int regionMisuse();
// Every region kept in memory: the program's and the windows'.
int keptRegions();

}  // namespace standin
