#include <map>

#include "toolkit/backend.h"

namespace tk::backend {

namespace {

// Each running timer has an id of its own, never reused: a tick still queued for a stopped
// timer finds no timer and is dropped.
struct Registry {
  std::map<UINT_PTR, Timer*> byId;
  std::map<Timer*, UINT_PTR> idOf;
  UINT_PTR nextId = 1;
};

Registry& registry() {
  static Registry timers;
  return timers;
}

LRESULT CALLBACK timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER) return DefWindowProcW(hwnd, message, wParam, lParam);
  auto it = registry().byId.find(wParam);
  if (it != registry().byId.end()) it->second->fire();
  return 0;
}

// Ticks arrive only through the message loops' dispatch, never inside a running handler.
HWND timerWindow() {
  static HWND hwnd = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = timerProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"PKTNTimers";
    RegisterClassExW(&cls);
    return CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           cls.hInstance, nullptr);
  }();
  return hwnd;
}

}  // namespace

void startTimer(Timer& timer, int intervalMs) {
  Registry& timers = registry();
  auto [it, added] = timers.idOf.try_emplace(&timer, timers.nextId);
  if (added) timers.byId[timers.nextId++] = &timer;
  // SetTimer on an id that is running replaces it with a fresh interval from now.
  SetTimer(timerWindow(), it->second, static_cast<UINT>(intervalMs), nullptr);
}

void stopTimer(Timer& timer) {
  Registry& timers = registry();
  auto it = timers.idOf.find(&timer);
  if (it == timers.idOf.end()) return;
  KillTimer(timerWindow(), it->second);
  timers.byId.erase(it->second);
  timers.idOf.erase(it);
}

}  // namespace tk::backend
