#include "toolkit/standins/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// The whole file written under another name in its folder and renamed over the old one, with
// the old one's permission bits. A file that exists must be one this process may write: the
// rename would otherwise replace a file that is not ours to change.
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
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool done = ::fchmod(fd, mode) == 0;
  if (done && exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only root may give the file back to another owner; anyone else owns it already.
  }
  // On the disk before the rename: a crash just after it must not leave an empty file where
  // the old list was.
  done = done && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  done = done && ::rename(temporary.c_str(), file->c_str()) == 0;
  if (!done) ::unlink(temporary.c_str());
  return done;
}
