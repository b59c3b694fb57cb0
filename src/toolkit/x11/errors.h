// The X errors of the program's requests. The program shares the display with other clients,
// any of which may destroy a window of the game between a request and its arrival: an error
// is noted and the program goes on, as the loss of the display alone ends it (session_end.h).
#pragma once

#include "toolkit/x11/connection.h"

namespace tk::x11 {

// From now on Xlib's errors are recorded here instead of ending the process; called once, as
// the connection opens.
void recordErrors();

struct RecordedErrors {
  unsigned long count = 0;
  XErrorEvent last{};  // meaningful once count > 0
};
// What has been recorded since the connection opened.
const RecordedErrors& recordedErrors();

}  // namespace tk::x11
