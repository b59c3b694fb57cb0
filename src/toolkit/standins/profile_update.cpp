// A profile update on real files: the lock is an flock on the folder that holds the file, which
// every copy of the program names alike and which a rename over the file does not replace.
#include "toolkit/profile_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/profile_text.h"
#include "toolkit/standins/whole_file_write.h"

namespace fs = std::filesystem;
using standin::ProfileCall;
using standin::detail::ProfileText;

struct tk::ProfileUpdate::State {
  std::string path;  // as the program names it
  fs::path file;
  int lock = -1;
  std::optional<ProfileText> text;  // none: the file could not be locked or read
  bool changed = false;
  bool failed = false;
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

}  // namespace

namespace tk {

ProfileUpdate::ProfileUpdate(const std::string& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.file = standin::detail::hostPath(path);
  if (standin::detail::prepareProfileFolder(s.file)) s.lock = LockFolder(s.file);
  if (s.lock < 0) {
    s.failed = true;
    return;
  }
  if (auto bytes = standin::detail::readProfileFile(s.file))
    s.text.emplace(std::move(*bytes));
  else
    s.failed = true;
}

ProfileUpdate::~ProfileUpdate() {
  if (state_->lock >= 0) ::close(state_->lock);
}

void ProfileUpdate::read(const std::string& section, const std::string& key, char* buffer,
                         unsigned size) {
  // A file that could not be read reads as empty, as the profile-string call reads it.
  static const ProfileText kEmpty{std::string()};
  const ProfileText& text = state_->text ? *state_->text : kEmpty;
  const DWORD length = text.copyValue(section.c_str(), key.c_str(), nullptr, buffer, size);
  if (size > 0 && buffer)
    standin::detail::reportProfileCall(ProfileCall::Kind::Read, section.c_str(), key.c_str(),
                                       std::string(buffer, length), state_->path.c_str());
}

void ProfileUpdate::write(const std::string& section, const std::string& key,
                          const std::string& value) {
  standin::detail::reportProfileCall(ProfileCall::Kind::Write, section.c_str(), key.c_str(), value,
                                     state_->path.c_str());
  if (!state_->text) return;
  state_->text.emplace(state_->text->with(section, key, value));
  state_->changed = true;
}

bool ProfileUpdate::commit() {
  State& s = *state_;
  if (s.failed) return false;
  if (!s.changed) return true;
  s.changed = false;
  s.failed = !standin::detail::replaceWholeFile(s.file, s.text->text());
  return !s.failed;
}

}  // namespace tk
