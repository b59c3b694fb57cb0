// What the profile-string calls see of the files they work on: where a path the program names
// lies on the host, and the watching and restricting of the calls that a test may ask for (a
// live program asks for neither).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// One profile-string call as the program made it, with the value written or the one read.
struct ProfileCall {
  enum class Kind { Read, Write };
  Kind kind = Kind::Read;
  std::string section, key, value, path;
  bool operator==(const ProfileCall&) const = default;
};

// What the profile-string calls may do with a host file, or with everything under a host folder
// (a read-only mount, say), until the restrictions are dropped. Tests run as root, whom file
// permissions do not stop, so a test says it here.
enum class FileAccess { ReadWrite, ReadOnly, None };
void restrictFileAccess(const std::filesystem::path& hostPath, FileAccess access);

}  // namespace standin

namespace standin::detail {

struct World {
  std::function<void(const ProfileCall&)> profileObserver;
  std::vector<std::pair<std::filesystem::path, FileAccess>> fileAccess;
};
World& world();

// The host file behind a path as the program spells it, "\" included; each backend says where.
std::filesystem::path hostPath(const std::string& programPath);

// The strictest restriction on the host file or on a folder above it.
FileAccess accessTo(const std::filesystem::path& hostFile);

}  // namespace standin::detail
