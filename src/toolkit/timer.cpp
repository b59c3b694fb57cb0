/*
 * Keeps a backend timer in step with the enabled flag and the interval, both of which reach the
 * backend through restart().
 */
#include "toolkit/timer.h"

#include "toolkit/backend.h"
#include "toolkit/form.h"

namespace tk {

Timer::Timer(Form& owner, int intervalMs, bool enabled)
    : owner_(owner), interval_(intervalMs), enabled_(false) {
  owner_.addTimer(*this);
  // The flag starts as false, so that true counts as a change here and starts the backend's timer.
  setEnabled(enabled);
}

Timer::~Timer() {
  backend::stopTimer(*this);
  owner_.removeTimer(*this);
}

void Timer::restart() {
  if (enabled_ && interval_ > 0)
    backend::startTimer(*this, interval_);
  else
    backend::stopTimer(*this);
}

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  restart();
}

void Timer::setInterval(int intervalMs) {
  interval_ = intervalMs;
  restart();
}

void Timer::fire() {
  if (enabled_ && onTimer) onTimer();
}

}  // namespace tk
