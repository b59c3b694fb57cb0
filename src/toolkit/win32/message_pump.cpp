/*
 * Moves the thread's messages to their windows, either draining what is queued now or looping
 * until no form is loaded. Both ways share one dispatch, which consults the stack of modal
 * windows, and deliver a screen change only after dispatching has returned.
 */
#include "toolkit/win32/message_pump.h"

#include <algorithm>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/screen_change.h"
#include "toolkit/win32/timer_service.h"
#include "toolkit/win32/window.h"

namespace tk::win32 {

namespace {

std::vector<HWND>& modalStack() {
  static std::vector<HWND> stack;
  return stack;
}

}  // namespace

void pushModal(HWND dialog) {
  modalStack().push_back(dialog);
}

void popModal(HWND dialog) {
  // Erases by handle, wherever it stands in the stack; an absent handle changes nothing.
  std::erase(modalStack(), dialog);
}

void dispatch(MSG& message) {
  // A message the dialog manager has processed must not be dispatched again.
  if (!modalStack().empty() && IsDialogMessageW(modalStack().back(), &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void wakeMessageLoop() {
  // WM_NULL posted to the thread has no window, so dispatching it does nothing.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

}  // namespace tk::win32

namespace tk {

void doEvents() {
  win32::applyPendingWindowChanges();
  win32::runDueTicks();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PM_REMOVE has used up the quit message; posting it again lets the enclosing loop end with
      // the same exit code.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    win32::dispatch(message);
  }
  detail::deliverScreenChange();
}

int runMessageLoop() {
  MSG message{};
  for (;;) {
    // Forms unloaded by their own handlers are freed here, where none is on the call stack.
    detail::collectGarbage();
    if (loadedForms().empty()) return 0;
    // With no message to dispatch, start over and check the loaded forms again.
    if (!win32::nextMessageOrTick(message)) continue;
    if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
    win32::dispatch(message);
    detail::deliverScreenChange();
  }
}

}  // namespace tk
