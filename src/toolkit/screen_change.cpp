#include "toolkit/screen_change.h"

#include <functional>
#include <utility>

#include "toolkit/app.h"

namespace {

struct ScreenChange {
  std::function<void()> handler;
  bool pending = false;
  bool delivering = false;
};

ScreenChange& state() {
  static auto* change = new ScreenChange;
  return *change;
}

}  // namespace

namespace tk {

void onScreenChange(std::function<void()> handler) {
  state().handler = std::move(handler);
}

namespace detail {

void screenChanged() {
  state().pending = true;
}

bool screenChangePending() {
  return state().pending;
}

void deliverScreenChange() {
  ScreenChange& s = state();
  // A change seen while the handler runs (it pumps the loop) is delivered after it returns.
  if (s.delivering) return;
  s.delivering = true;
  // The handler may end the process, which unwinds through here on the in-memory desktop.
  struct Done {
    ScreenChange& s;
    ~Done() { s.delivering = false; }
  } done{s};
  while (s.pending) {
    s.pending = false;
    if (s.handler) s.handler();
  }
}

void resetScreenChange() {
  state() = ScreenChange{};
}

}  // namespace detail

}  // namespace tk
