#include "toolkit/win32/session_end.h"

#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/win32/message_pump.h"

namespace tk::win32 {

void endSession() {
  // Every top-level window gets WM_ENDSESSION; the first one closes them all.
  static bool ended = false;
  if (ended) return;
  ended = true;
  // A form's QueryUnload may end the process here; one unloading may take others with it.
  for (Form* form : loadedForms())
    if (detail::isLoaded(*form)) unload(*form, 2);
  wakeMessageLoop();
}

}  // namespace tk::win32
