// A profile update on real files: the lock is an flock on the folder that holds the file, which
// every copy of the program names alike and which a rename over the file does not replace. The
// file is read a line at a time, for each read and once more for the commit, never whole; the
// update holds only the values it set.
#include "toolkit/profile_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "toolkit/standins/profile_edits.h"
#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/profile_opening.h"
#include "toolkit/standins/whole_file_write.h"

namespace fs = std::filesystem;
using standin::ProfileCall;
using standin::detail::OpenProfile;

struct tk::ProfileUpdate::State {
  std::string path;  // as the program names it
  fs::path file;
  int lock = -1;
  OpenProfile opened;
  std::optional<std::string> bytes;  // the whole file, where it is small
  standin::detail::ProfileEdits edits;
  bool failed = false;  // the file could not be locked or read, or memory ran out
};

namespace {

int LockFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int locked = 0;
  do locked = standin::detail::world().fileCalls.flock(fd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A file as small as a list is read once, whole, for every read of the update and its rewrite.
bool ReadIfSmall(tk::ProfileUpdate::State& s) try {
  constexpr std::size_t kSmall = 1 << 16;
  s.bytes.reset();
  if (s.opened.found != OpenProfile::Found::File || s.opened.status.st_size > off_t{kSmall})
    return true;
  std::string bytes(kSmall + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const long got = standin::detail::world().fileCalls.read(
        s.opened.fd, bytes.data() + size, bytes.size() - size, static_cast<long long>(size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kSmall) return true;  // it grew meanwhile: read a line at a time
  bytes.resize(size);
  s.bytes = std::move(bytes);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

standin::detail::ProfileSource Source(const tk::ProfileUpdate::State& s) {
  if (s.opened.found != OpenProfile::Found::File) return {};
  return {s.opened.fd, s.bytes ? &*s.bytes : nullptr};
}

}  // namespace

namespace tk {

ProfileUpdate::ProfileUpdate(const std::string& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.file = standin::detail::hostPath(path);
  if (standin::detail::prepareProfileFolder(s.file)) s.lock = LockFolder(s.file);
  if (s.lock >= 0) s.opened = standin::detail::openProfile(s.file, s.lock);
  s.failed = s.lock < 0 || s.opened.found == OpenProfile::Found::Refused;
  if (!s.failed) s.failed = !ReadIfSmall(s);
}

ProfileUpdate::~ProfileUpdate() {
  if (state_->lock >= 0) ::close(state_->lock);
}

// A file that could not be read reads as empty, as the profile-string call reads it; so does
// one whose line would not fit in memory, and the update then fails.
void ProfileUpdate::read(const std::string& section, const std::string& key, char* buffer,
                         unsigned size) {
  State& s = *state_;
  std::optional<std::string> value;
  try {
    if (!s.failed) value = s.edits.valueOf(section, key);
    if (!s.failed && !value && s.opened.found == OpenProfile::Found::File)
      s.failed = !standin::detail::FindProfileValue(Source(s), section, key, size, value);
  } catch (const std::bad_alloc&) {
    s.failed = true;
  }
  if (s.failed) value.reset();
  const unsigned length = standin::detail::CopyProfileValue(value, nullptr, buffer, size);
  if (size > 0 && buffer)
    standin::detail::reportProfileCall(ProfileCall::Kind::Read, section.c_str(), key.c_str(),
                                       std::string(buffer, length), s.path.c_str());
}

void ProfileUpdate::write(const std::string& section, const std::string& key,
                          const std::string& value) {
  State& s = *state_;
  standin::detail::reportProfileCall(ProfileCall::Kind::Write, section.c_str(), key.c_str(), value,
                                     s.path.c_str());
  if (s.failed) return;
  try {
    s.edits.set(section, key, value);
  } catch (const std::bad_alloc&) {
    s.failed = true;
  }
}

bool ProfileUpdate::commit() {
  State& s = *state_;
  if (s.failed) return false;
  if (s.edits.empty()) return true;
  try {
    s.failed = !standin::detail::replaceWholeFile(
        s.file, s.opened, [&](const auto& put) { return s.edits.write(Source(s), put); });
  } catch (const std::bad_alloc&) {
    s.failed = true;
  }
  if (s.failed) return false;
  // Later reads read the file that the rename put in place.
  s.edits = {};
  s.opened = standin::detail::openProfile(s.file, s.lock);
  s.failed = !ReadIfSmall(s);
  return !s.failed;
}

}  // namespace tk
