// A periodic timer owned by a window.
#pragma once

#include <functional>

namespace tk {

class Form;

// Enabling a timer starts a fresh interval; a tick comes one interval after the timer was last
// enabled. A change of the interval while it runs starts a fresh interval too.
class Timer {
 public:
  Timer(Form& owner, int intervalMs, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int interval() const { return interval_; }
  void setInterval(int intervalMs);

  std::function<void()> onTimer;

  // Called by the backend when the interval has run out.
  void fire();

 private:
  void restart();

  Form& owner_;
  int interval_;
  bool enabled_;
};

}  // namespace tk
