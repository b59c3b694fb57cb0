#include "toolkit/linux/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <string>

#include "toolkit/linux/give_up.h"

namespace tk::os {

void requireFreeDescriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Beyond this many nothing is counted: far more than the program could ever miss.
  constexpr rlim_t kPlenty = 4096;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kPlenty) return;
  const int allowed = static_cast<int>(limit.rlim_cur);
  int free = 0;
  for (int fd = 0; fd < allowed; ++fd)
    if (fcntl(fd, F_GETFD) == -1) ++free;
  if (free >= kDescriptorsNeeded) return;
  giveUp("needs " + std::to_string(kDescriptorsNeeded) +
         " file descriptors free, and the limit on open files (" + std::to_string(allowed) +
         ") leaves " + std::to_string(free));
}

}  // namespace tk::os
