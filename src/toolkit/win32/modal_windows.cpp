/*
 * Finds the program's form windows on the current thread by their window class, and switches them
 * off and on around a modal window. The list from disableOtherForms goes back to enableForms,
 * which must run before returnActivation, since that passes over a disabled window.
 */
#include "toolkit/win32/modal_windows.h"

#include "toolkit/win32/window.h"

namespace tk::win32 {

namespace {

bool isForm(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return lstrcmpW(name, Window::className()) == 0;
}

}  // namespace

std::vector<HWND> disableOtherForms(HWND except) {
  struct Search {
    HWND except;
    std::vector<HWND> disabled;
  } search{except, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        // Windows already disabled are left off the list, so closing an inner modal form doesn't
        // enable what an outer one disabled.
        if (hwnd != search.except && isForm(hwnd) && IsWindowEnabled(hwnd)) {
          EnableWindow(hwnd, FALSE);
          search.disabled.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.disabled;
}

void enableForms(const std::vector<HWND>& windows) {
  for (HWND hwnd : windows)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

HWND activeForm() {
  HWND active = GetActiveWindow();
  return active && isForm(active) ? active : nullptr;
}

void returnActivation(HWND modal, HWND returnTo) {
  if (GetActiveWindow() != modal) return;
  if (returnTo && IsWindow(returnTo) && IsWindowVisible(returnTo) && IsWindowEnabled(returnTo))
    SetForegroundWindow(returnTo);
}

}  // namespace tk::win32
