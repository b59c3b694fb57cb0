#include <vector>

#include "toolkit/forms_internal.h"
#include "toolkit/win32/message_pump.h"
#include "toolkit/win32/modal_windows.h"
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

}  // namespace

void Window::runModal() {
  // The form is unloaded inside the loop, which destroys this object: only locals from here.
  const Form& form = form_;
  HWND dialog = hwnd();
  applyPendingChanges();
  centreOnWorkArea(dialog);
  // The game's window the dialog came from: the one the menu was popped up over.
  const HWND returnTo = activeForm();
  const std::vector<HWND> disabled = disableOtherForms(dialog);
  // Kept by the window too: the form is unloaded inside the loop, and the windows must be
  // enabled and the activation handed back before its window is destroyed.
  modal_ = ModalState{true, disabled, returnTo};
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
  enableForms(disabled);
}

void Window::endModal() {
  if (!modal_.open) return;
  modal_.open = false;
  enableForms(modal_.disabled);
  returnActivation(hwnd_, modal_.returnTo);
}

}  // namespace tk::win32
