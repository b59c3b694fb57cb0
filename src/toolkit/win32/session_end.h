// Logging off or shutting down Windows.
#pragma once

namespace tk::win32 {

// Unloads every loaded form in turn with unload mode 2, once per session end.
void endSession();

}  // namespace tk::win32
