/*
 * Reports a fatal error and ends the process without running destructors or exit handlers.
 */
#include "toolkit/linux/give_up.h"

#include <unistd.h>

#include <cstdio>

#include "toolkit/app.h"

namespace tk::os {

void giveUp(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", exeTitle().c_str(), why.c_str());
  // _exit does not flush stdio buffers.
  std::fflush(stderr);
  _exit(1);
}

}  // namespace tk::os
