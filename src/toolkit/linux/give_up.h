// Where the program cannot get what it needs to run, it says so and ends, never running on
// with part of itself missing.
#pragma once

#include <string>

namespace tk::os {

// Writes "<program>: <why>" as one line on standard error and ends the process at once with
// exit status 1: the forms' destructors must not try the display again on the way out.
[[noreturn]] void giveUp(const std::string& why);

}  // namespace tk::os
