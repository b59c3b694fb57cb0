#include <vector>

#include "toolkit/forms_internal.h"
#include "toolkit/win32/message_pump.h"
#include "toolkit/win32/timer_service.h"
#include "toolkit/win32/window.h"

namespace tk::win32 {

namespace {

void centreOnWorkArea(HWND hwnd) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program's other form windows, disabled for as long as the modal form is open.
std::vector<HWND> disableOtherForms(HWND dialog) {
  struct Search {
    HWND dialog;
    std::vector<HWND> disabled;
  } search{dialog, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        wchar_t name[32] = {};
        GetClassNameW(hwnd, name, 32);
        if (hwnd != search.dialog && lstrcmpW(name, Window::className()) == 0 &&
            IsWindowEnabled(hwnd)) {
          EnableWindow(hwnd, FALSE);
          search.disabled.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.disabled;
}

}  // namespace

void Window::runModal() {
  // The form is unloaded inside the loop, which destroys this object: only locals from here.
  const Form& form = form_;
  HWND dialog = hwnd();
  applyPendingChanges();
  centreOnWorkArea(dialog);
  const std::vector<HWND> disabled = disableOtherForms(dialog);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  if (HWND button = buttons_.defaultButton()) SetFocus(button);
  pushModal(dialog);
  MSG message{};
  while (detail::isLoaded(form)) {
    if (!nextMessageOrTick(message)) continue;
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    dispatch(message);
  }
  popModal(dialog);
  for (HWND hwnd : disabled)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

}  // namespace tk::win32
