/*
 * Opens a profile file one name at a time with O_NOFOLLOW, so that each symbolic link in its place
 * comes back as an error and is judged before it is followed. openProfile() holds the current
 * folder as a descriptor, and each accepted link replaces folder, name and path together before
 * the next try. The result starts as Refused, and only a regular file that passes the checks or a
 * missing first name changes that. OpenProfile owns both descriptors and closes them when it is
 * destroyed or assigned to.
 */
#include "toolkit/standins/profile_opening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "toolkit/standins/profile_files.h"

namespace standin::detail {

namespace {

namespace fs = std::filesystem;

// Links followed one after another, at most; the kernel's own limit is 40.
constexpr int kMostLinks = 8;

// An absolute folder ignores `from`; an empty one, as for a bare file name, means `from` itself.
int OpenFolder(int from, const fs::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  return ::openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The text of the link itself that `name` in `folder` is, and its owner.
bool ReadLink(int folder, const std::string& name, std::string& target, uid_t& owner) {
  // O_PATH with O_NOFOLLOW opens the link itself, so its owner and its text come from the same
  // link even if the name is replaced meanwhile.
  const int link = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return false;
  struct stat status {};
  bool read = ::fstat(link, &status) == 0 && S_ISLNK(status.st_mode);
  if (read) {
    owner = status.st_uid;
    // One byte more than the reported size, so a filled buffer shows that the text may be cut: for
    // size 5, a length of 5 is taken and 6 is refused.
    target.assign(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
    read = length > 0 && static_cast<std::size_t>(length) < target.size();
    if (read) target.resize(static_cast<std::size_t>(length));
  }
  ::close(link);
  return read;
}

}  // namespace

OpenProfile::OpenProfile(OpenProfile&& other) noexcept {
  *this = std::move(other);
}

OpenProfile& OpenProfile::operator=(OpenProfile&& other) noexcept {
  if (this != &other) {
    close();
    found = other.found;
    // The source gives its descriptors up, or both destructors would close them.
    folder = std::exchange(other.folder, -1);
    name = std::move(other.name);
    path = std::move(other.path);
    fd = std::exchange(other.fd, -1);
    status = other.status;
    other.found = Found::Refused;
  }
  return *this;
}

OpenProfile::~OpenProfile() {
  close();
}

void OpenProfile::close() {
  if (fd >= 0) ::close(fd);
  if (folder >= 0) ::close(folder);
  fd = folder = -1;
}

OpenProfile openProfile(const fs::path& hostFile, int folder) {
  OpenProfile file;
  if (accessTo(hostFile) == FileAccess::None) return file;
  // A folder passed in is duplicated, so the caller still owns and closes its own descriptor.
  file.folder = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0)
                            : OpenFolder(AT_FDCWD, hostFile.parent_path());
  file.name = hostFile.filename().string();
  file.path = hostFile;
  if (file.folder < 0 || file.name.empty()) return file;
  bool linked = false;
  // Nine tries at most: the name itself and what eight links lead to.
  for (int links = 0; links <= kMostLinks; ++links) {
    // Without blocking: a pipe in the file's place must not hold the game.
    file.fd = ::openat(file.folder, file.name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd >= 0) {
      const bool regular = ::fstat(file.fd, &file.status) == 0 && S_ISREG(file.status.st_mode);
      // The owner counts only once a link was followed; a regular file found directly may belong
      // to another user.
      if (regular && (!linked || file.status.st_uid == ::geteuid()) &&
          accessTo(file.path) != FileAccess::None)
        file.found = OpenProfile::Found::File;
      return file;
    }
    // A name that is no file: the list starts empty, but never through a link to nothing.
    if (errno == ENOENT) {
      if (!linked) file.found = OpenProfile::Found::Absent;
      return file;
    }
    // With O_NOFOLLOW, ELOOP is how openat reports that the name is a symbolic link.
    if (errno != ELOOP) return file;
    struct stat folder {};
    std::string target;
    uid_t owner = 0;
    if (::fstat(file.folder, &folder) != 0 || !ReadLink(file.folder, file.name, target, owner) ||
        (owner != ::geteuid() && owner != folder.st_uid))
      return file;
    const fs::path next(target);
    // Opened before the old folder is closed, because a relative target counts from the link's own
    // folder: "../x/list" opens "../x" and leaves "list" as the name.
    const int nextFolder = OpenFolder(file.folder, next.parent_path());
    ::close(file.folder);
    file.folder = nextFolder;
    file.name = next.filename().string();
    file.path = next.is_absolute() ? next : file.path.parent_path() / next;
    linked = true;
    if (file.folder < 0 || file.name.empty() || file.name == "." || file.name == "..") return file;
  }
  return file;
}

}  // namespace standin::detail
