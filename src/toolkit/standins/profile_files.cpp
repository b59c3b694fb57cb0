/*
 * Supplies the system calls that a profile write goes through, and the one World in which the
 * process keeps them with its observer and access restrictions.
 */
#include "toolkit/standins/profile_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

standin::FileCalls standin::realFileCalls() {
  return {
      [](int fd, int operation) { return ::flock(fd, operation); },
      [](char* pattern, int flags) { return ::mkostemp(pattern, flags); },
      [](int fd, const void* bytes, std::size_t count) -> long {
        return ::write(fd, bytes, count);
      },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
  };
}

namespace standin::detail {

World& world() {
  // Never deleted, so it stays usable while statics are destroyed at exit.
  static auto* files = new World;
  return *files;
}

}  // namespace standin::detail
