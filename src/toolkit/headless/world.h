// The world around the program under test: the place of its executable, the local clock, the
// user's regional separators and the files it keeps on disk.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/standins/profile_files.h"

namespace hl {

// The profile-string calls watched and restricted, until the next reset.
using standin::FileAccess;
using standin::ProfileCall;
using standin::restrictFileAccess;
// Every profile-string call from now until the next reset goes to the observer.
void observeProfileCalls(std::function<void(const ProfileCall&)> observer);
// The system calls that change a profile file, replaced until the next reset.
using standin::FileCalls;
using standin::realFileCalls;
void replaceFileCalls(FileCalls calls);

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
};
World& world();

// Back to the defaults above; the files on the simulated drives are gone too, and so are the
// watching and restricting of the profile calls.
void resetWorld();

// The host file behind a Windows path (world.cpp says where they land).
using standin::detail::hostPath;

}  // namespace hl::detail
