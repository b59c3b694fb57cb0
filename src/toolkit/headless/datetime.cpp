// The local clock of the in-memory desktop: a settable base that runs with the virtual clock.
#include <chrono>

#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace tk {

// Virtual milliseconds are floored to whole seconds and added to the base as one point in time,
// then split back into fields, so carries cross midnight, month ends and years: base 31 December
// 2023 23:59:50 with the clock at 15999 ms gives 1 January 2024 00:00:05.
DateTime now() {
  using namespace std::chrono;
  const DateTime& base = hl::detail::world().clockBase;
  const sys_days baseDay = year{base.year} / base.month / base.day;
  const sys_seconds at = baseDay + hours{base.hour} + minutes{base.minute} + seconds{base.second} +
                         floor<seconds>(milliseconds{hl::now()});
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  return {static_cast<int>(date.year()),
          static_cast<int>(unsigned(date.month())),
          static_cast<int>(unsigned(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count())};
}

std::string dateSeparator() {
  return hl::detail::world().dateSeparator;
}
std::string timeSeparator() {
  return hl::detail::world().timeSeparator;
}

}  // namespace tk

// The base counts from virtual time 0, not from this call: set at clock 5000, now() reads five
// seconds past localTime.
void hl::setNow(const tk::DateTime& localTime) {
  detail::world().clockBase = localTime;
}

void hl::setSeparators(const std::string& date, const std::string& time) {
  detail::world().dateSeparator = date;
  detail::world().timeSeparator = time;
}
