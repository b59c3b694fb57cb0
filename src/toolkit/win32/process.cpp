#include <vector>

#include "toolkit/app.h"
#include "toolkit/win32/modal_windows.h"
#include "toolkit/win32/text.h"
#include "toolkit/win32/window.h"
#include "winapi.h"

namespace tk {

void messageBox(const std::string& text, const std::string& caption) {
  win32::applyPendingWindowChanges();
  // Owned by the game's active window, which the system disables while the box is open and
  // activates again before the box goes; the program's other windows are disabled here.
  const HWND owner = win32::activeForm();
  const std::vector<HWND> disabled = win32::disableOtherForms(owner);
  MessageBoxW(owner, win32::widen(text).c_str(), win32::widen(caption).c_str(), MB_OK);
  win32::enableForms(disabled);
}

void endProcess(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace tk
