// The world around the program under test: the place of its executable, the local clock, the
// user's regional separators and the files it keeps on disk.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/app.h"

namespace hl {

// One profile-string call as the program made it, with the value written or the one read.
struct ProfileCall {
  enum class Kind { Read, Write };
  Kind kind = Kind::Read;
  std::string section, key, value, path;
  bool operator==(const ProfileCall&) const = default;
};
// Every profile-string call from now until the next reset goes to the observer.
void observeProfileCalls(std::function<void(const ProfileCall&)> observer);

// What the profile-string calls may do with a host file, or with everything under a host folder
// (a read-only mount, say), until the next reset. Tests run as root, whom file permissions do
// not stop, so a test says it here.
enum class FileAccess { ReadWrite, ReadOnly, None };
void restrictFileAccess(const std::filesystem::path& hostPath, FileAccess access);

// A fresh, empty host directory (for the executable's place in one test), removed with all it
// holds when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The bytes of a file in it (empty if there is none), and writing one.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace hl

namespace hl::detail {

struct World {
  std::string directory = "C:\\PKTN";
  std::string title = "PKTN";
  tk::DateTime clockBase{2004, 5, 6, 12, 34, 56};
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::function<void(const hl::ProfileCall&)> profileObserver;
  std::vector<std::pair<std::filesystem::path, hl::FileAccess>> fileAccess;
};
World& world();

// Back to the defaults above; the files on the simulated drives are gone too.
void resetWorld();

// The host file behind a Windows path. A path that starts with "/" is a host path already (a
// test's scratch directory, with "\" read as "/"); a Windows path lands under a private root
// for this process, one folder per drive, and the executable's own folder there always exists.
std::filesystem::path hostPath(const std::string& windowsPath);

// The strictest restriction on the host file or on a folder above it.
hl::FileAccess accessTo(const std::filesystem::path& hostFile);

}  // namespace hl::detail
