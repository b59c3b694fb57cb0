#include "toolkit/standins/whole_file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <new>
#include <string>

#include "toolkit/profile_temporaries.h"
#include "toolkit/standins/profile_files.h"

namespace {

namespace fs = std::filesystem;

std::string TemporaryStem(const std::string& name) {
  std::string stem = ".";  // piece by piece: GCC 12 at -O3 warns falsely of overlapping copies
  stem += name;
  stem += tk::kProfileTemporaryMark;
  return stem;
}

std::string NewTemporaryName(const std::string& name) {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    random = static_cast<std::uint64_t>(::getpid()) * 2654435761u ^
             static_cast<std::uint64_t>(std::time(nullptr)) ^
             reinterpret_cast<std::uintptr_t>(&name);
  return TemporaryStem(name) + tk::profileTemporarySuffix(random);
}

// The temporary files that earlier writes of this program left: under the lock no other copy
// of the Linux program is writing, so each of its own that is old enough was left by a process
// that ended in mid-write. A file of any other name, someone else's, or a young one, stays: it
// may be PKTN.exe's under Wine in the same folder, which takes no lock of ours.
void RemoveStaleTemporaries(int folder, const std::string& name) {
  const int listing = ::dup(folder);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string found = entry->d_name;
    struct stat status {};
    if (standin::detail::IsOwnTemporaryName(name, found) &&
        ::fstatat(folder, found.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 &&
        now - status.st_mtime >= tk::kStaleProfileTemporarySeconds)
      ::unlinkat(folder, found.c_str(), 0);
  }
  ::closedir(entries);
}

// The new text handed to `put`; false also where memory ran out in the making (a line of the old
// file too long to hold), so that the caller removes what it began.
bool Produce(const standin::detail::TextWriter& text,
             const std::function<bool(std::string_view)>& put) {
  try {
    return text(put);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WriteAll(const standin::FileCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file itself, opened again for writing: only if it is still the one that was read.
int ReopenForWriting(const standin::detail::OpenProfile& file) {
  const int fd = ::openat(file.folder, file.name.c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_dev != file.status.st_dev ||
      now.st_ino != file.status.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A file the player may write in a folder they may not (a portable copy of the game on a
// medium or in a folder made read-only, with its PKTN.ini left writable): no file can go beside
// it, so the new text is made in memory outside the file, then goes into the file itself in one
// write, is cut to its length and flushed. An interruption in that write may cut the file
// short; only this case takes that risk, where the list could otherwise never be kept at all.
bool OverwriteInPlace(const standin::FileCalls& calls, const standin::detail::OpenProfile& file,
                      const standin::detail::TextWriter& text) {
  const int made = ::memfd_create("PKTN profile", MFD_CLOEXEC);
  if (made < 0) return false;
  off_t size = 0;
  const standin::FileCalls real = standin::realFileCalls();
  bool done = Produce(text, [&](std::string_view bytes) {
    size += static_cast<off_t>(bytes.size());
    return WriteAll(real, made, bytes);
  });
  const int fd = done ? ReopenForWriting(file) : -1;
  done = fd >= 0;
  char block[1 << 16];
  for (off_t at = 0; done && at < size;) {
    const ssize_t got = ::pread(made, block, sizeof block, at);
    done = got > 0 && WriteAll(calls, fd, std::string_view(block, static_cast<std::size_t>(got)));
    at += got;
  }
  done = done && ::ftruncate(fd, size) == 0 && calls.fsync(fd) == 0;
  if (fd >= 0) done = ::close(fd) == 0 && done;
  ::close(made);
  return done;
}

}  // namespace

bool standin::detail::IsOwnTemporaryName(const std::string& name, const std::string& temporary) {
  const std::string stem = TemporaryStem(name);
  return temporary.size() > stem.size() && temporary.compare(0, stem.size(), stem) == 0 &&
         tk::isProfileTemporarySuffix(std::string_view(temporary).substr(stem.size()));
}

// The caller holds the profile file's lock. A file that exists must be one this process may
// write: the rename would otherwise replace a file that is not ours to change.
bool standin::detail::replaceWholeFile(const fs::path& named, const OpenProfile& file,
                                       const TextWriter& text) {
  using Found = OpenProfile::Found;
  if (file.found == Found::Refused || accessTo(named) != FileAccess::ReadWrite ||
      accessTo(file.path) != FileAccess::ReadWrite)
    return false;
  const bool exists = file.found == Found::File;
  mode_t mode = 0;
  if (exists) {
    if (::faccessat(file.folder, file.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
      return false;
    mode = file.status.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  RemoveStaleTemporaries(file.folder, file.name);
  const standin::FileCalls& calls = world().fileCalls;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = NewTemporaryName(file.name);
    fd = calls.createTemporary(file.folder, temporary.c_str());
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 && exists && (errno == EACCES || errno == EROFS || errno == EPERM))
    return OverwriteInPlace(calls, file, text);
  if (fd < 0) return false;
  bool done = ::fchmod(fd, mode) == 0;
  if (done && exists && ::fchown(fd, file.status.st_uid, file.status.st_gid) != 0) {
    // Only root may give the file back to another owner; anyone else owns it already.
  }
  // On the disk before the rename: a crash just after it must not leave an empty file where
  // the old list was.
  done = done &&
         Produce(text, [&](std::string_view bytes) { return WriteAll(calls, fd, bytes); }) &&
         calls.fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  done = done && calls.rename(file.folder, temporary.c_str(), file.name.c_str()) == 0;
  if (!done) ::unlinkat(file.folder, temporary.c_str(), 0);
  return done;
}
