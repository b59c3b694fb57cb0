// Region handles. A handle stays known after it is deleted or handed to a window, so that a
// later use by the program is caught and counted, never undefined.
#pragma once

#include "toolkit/standins/rect_set.h"
#include "winapi.h"

struct HRGN__ {
  enum class Holder { Program, Window, Gone };
  Holder holder = Holder::Program;
  standin::RectSet shape;
};

namespace standin {

HRGN newRegion(RectSet shape);
// The region behind a handle that the program passes, if the program still owns it. A handle
// that was deleted or handed to a window counts as misuse; null or unknown ones are just no
// region.
HRGN__* programRegion(HRGN handle);
// A handle the program may not use any more, seen without counting (for the test's eyes).
HRGN__* anyRegion(HRGN handle);
void handToWindow(HRGN__& region);
void releaseFromWindow(HRGN__& region);
void resetRegions();
// Regions the program created and still owns, and its uses of handles it no longer held.
int liveRegions();
int regionMisuse();

}  // namespace standin
