/*
 * Wraps the system calls that read and change a profile file as replaceable callables, and holds
 * the one World object through which they and the observer of profile calls are reached.
 */
#include "toolkit/standins/profile_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

standin::FileCalls standin::realFileCalls() {
  return {
      [](int fd, int operation) { return ::flock(fd, operation); },
      [](int folder, const char* name) {
        // O_EXCL makes this fail when the name is already taken, even by a dangling link, so no
        // existing file is opened for writing here.
        return ::openat(folder, name,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
      },
      [](int fd, const void* bytes, std::size_t count) -> long {
        return ::write(fd, bytes, count);
      },
      [](int fd) { return ::fsync(fd); },
      [](int folder, const char* from, const char* to) {
        return ::renameat(folder, from, folder, to);
      },
      [](int fd, void* bytes, std::size_t count, long long offset) -> long {
        return ::pread(fd, bytes, count, static_cast<off_t>(offset));
      },
  };
}

namespace standin::detail {

void reportProfileCall(ProfileCall::Kind kind, const char* section, const char* key,
                       std::string value, const char* path) {
  const auto& observer = world().profileObserver;
  // Null names become empty strings, as a std::string must not be built from a null pointer.
  if (observer)
    observer({kind, section ? section : "", key ? key : "", std::move(value), path ? path : ""});
}

World& world() {
  // Never deleted, so it stays usable while other static objects are destroyed.
  static auto* files = new World;
  return *files;
}

}  // namespace standin::detail
