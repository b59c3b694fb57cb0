// The signals that end a session from outside (SIGTERM, SIGINT, SIGHUP), held for the loops'
// poll instead of ending the process wherever it is.
#pragma once

namespace tk::os {

// Holds the signals and makes their descriptor; called once, as the display's connection opens.
// A write to a display that has gone then fails instead of a SIGPIPE ending the process.
void holdSessionSignals();
// The descriptor that becomes readable when one of the signals has come, or -1.
int sessionSignalDescriptor();

}  // namespace tk::os
