#include "toolkit/standins/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "toolkit/standins/profile_files.h"

namespace {

namespace fs = std::filesystem;

// The file a path names once its symbolic links are followed, so that the link itself stays.
std::optional<fs::path> FollowLinks(fs::path file) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return file;
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    if (error) return std::nullopt;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return std::nullopt;
}

// The temporary files of earlier writes: the file's name with a dot before it and a dot and six
// letters or digits after it, as mkostemp makes them. Under the lock no other write is under way,
// so each of them was left by a process that ended in mid-write.
void RemoveStaleTemporaries(const fs::path& file) {
  std::string prefix = ".";  // piece by piece, as below
  prefix += file.filename().string();
  prefix += '.';
  std::error_code error;
  for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const bool random = std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    struct stat found {};
    if (random && ::lstat(entry->path().c_str(), &found) == 0 && S_ISREG(found.st_mode))
      ::unlink(entry->path().c_str());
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

// A file the player may write in a folder they may not (a portable copy of the game on a
// medium or in a folder made read-only, with its PKTN.ini left writable): no file can go beside
// it, so the new text goes into the file itself in one write, then is flushed. An interruption
// in that write may cut the file short; only this case takes that risk, where the list could
// otherwise never be kept at all.
bool OverwriteInPlace(const standin::FileCalls& calls, const fs::path& file,
                      std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool done = WriteAll(calls, fd, bytes) &&
              ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && calls.fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  return done;
}

}  // namespace

// The whole file written under another name in its folder and renamed over the old one, with
// the old one's permission bits. The caller holds the profile file's lock. A file that exists must
// be one this process may write: the rename would otherwise replace a file that is not ours to
// change.
bool standin::detail::replaceWholeFile(const fs::path& path, std::string_view bytes) {
  const std::optional<fs::path> file = FollowLinks(path);
  if (!file || standin::detail::accessTo(path) != standin::FileAccess::ReadWrite ||
      standin::detail::accessTo(*file) != standin::FileAccess::ReadWrite)
    return false;
  struct stat old {};
  mode_t mode = 0;
  const bool exists = ::stat(file->c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return false;
    const int probe = ::open(file->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return false;
    ::close(probe);
    mode = old.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping copies in "." + name.
  std::string leaf = ".";
  leaf += file->filename().string();
  leaf += ".XXXXXX";
  std::string temporary = (file->parent_path() / leaf).string();
  RemoveStaleTemporaries(*file);
  const standin::FileCalls& calls = standin::detail::world().fileCalls;
  const int fd = calls.mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0 && exists && (errno == EACCES || errno == EROFS || errno == EPERM))
    return OverwriteInPlace(calls, *file, bytes);
  if (fd < 0) return false;
  bool done = ::fchmod(fd, mode) == 0;
  if (done && exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only root may give the file back to another owner; anyone else owns it already.
  }
  // On the disk before the rename: a crash just after it must not leave an empty file where
  // the old list was.
  done = done && WriteAll(calls, fd, bytes) && calls.fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  done = done && calls.rename(temporary.c_str(), file->c_str()) == 0;
  if (!done) ::unlink(temporary.c_str());
  return done;
}
