// The profile file found and opened as the player may trust it: a symbolic link in its place is
// followed only where the link belongs to the player (or to its folder's owner) and leads to a
// regular file of the player's own, as the kernel's protected-symlinks rule has it for shared
// folders; someone else's link, a link to someone else's file and a dangling link are refused,
// and no list is read from or kept through them. Every check is made on what was opened, never
// on a name looked up again afterwards.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace standin::detail {

class OpenProfile {
 public:
  enum class Found {
    Absent,   // no file of that name: the list is empty and the first write makes the file
    File,     // a regular file, open for reading
    Refused,  // no list is kept there: no file, a link that is not to be followed, no access
  };

  OpenProfile() = default;
  OpenProfile(OpenProfile&& other) noexcept;
  OpenProfile& operator=(OpenProfile&& other) noexcept;
  ~OpenProfile();

  Found found = Found::Refused;
  int folder = -1;             // the folder that holds the file, its links followed
  std::string name;            // the file's name in it
  std::filesystem::path path;  // the same as a host path
  int fd = -1;                 // the file, read-only, when found
  struct stat status {};       // and what it is

 private:
  void close();
};

// The file a host path names; a test's restriction to no access refuses it too. `folder`, where
// given, is the path's folder open already.
OpenProfile openProfile(const std::filesystem::path& hostFile, int folder = -1);

}  // namespace standin::detail
