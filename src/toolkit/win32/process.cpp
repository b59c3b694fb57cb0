#include "toolkit/app.h"
#include "toolkit/win32/text.h"
#include "toolkit/win32/window.h"
#include "winapi.h"

namespace tk {

void messageBox(const std::string& text, const std::string& caption) {
  win32::applyPendingWindowChanges();
  MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(), MB_OK);
}

void endProcess(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace tk
