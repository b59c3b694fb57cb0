// The toolkit's timer rules, checked on a real window system by a probe of each live backend:
// each check prints "ok NAME" or "FAIL NAME: what was seen". Times are far apart (a tick due or
// not due by a hundred milliseconds or more), so that a loaded machine cannot turn a right
// answer into a wrong one.
#pragma once

#include <functional>
#include <string>

namespace probe {

// Prints one check's result; failures() counts the failed ones.
void report(const char* name, bool passed, const std::string& seen);
int failures();
std::string count(const char* what, int n);
// Runs the program's loop until `done` or the deadline.
bool pumpUntil(const std::function<bool()>& done, int deadlineMs);

// A restart or a stop takes back a tick that was due, a timer made after a stopped one brings no
// old tick along, intervals that run out meanwhile come as one tick, no tick comes inside its
// own tick, and Sleep blocks without running one.
void checkTimerRules();

}  // namespace probe
