// What the profile-string calls see of the files they work on: where a path the program names
// lies on the host, and the watching and restricting of the calls that a test may ask for (a
// live program asks for neither).
#pragma once

#include <cstddef>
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

// The system calls that change a profile file, in the order an update makes them. Each is the
// real call unless a test put its own in its place, to watch the calls or to make one fail as
// the system would (a full disk at write, say), until the next reset.
// Reading goes through `read` too, so that a test can make it fail as a failing device does.
struct FileCalls {
  std::function<int(int fd, int operation)> flock;
  // A new file of the given name in the folder, made for writing only if there is none yet.
  std::function<int(int folder, const char* name)> createTemporary;
  std::function<long(int fd, const void* bytes, std::size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int folder, const char* from, const char* to)> rename;
  std::function<long(int fd, void* bytes, std::size_t count, long long offset)> read;
};
FileCalls realFileCalls();

}  // namespace standin

namespace standin::detail {

struct World {
  std::function<void(const ProfileCall&)> profileObserver;
  std::vector<std::pair<std::filesystem::path, FileAccess>> fileAccess;
  FileCalls fileCalls = realFileCalls();
};
World& world();

// The host file behind a path as the program spells it, "\" included; each backend says where.
std::filesystem::path hostPath(const std::string& programPath);

// Makes the folder that is to hold the profile file, where the backend keeps the file in a
// folder of its own that may not exist yet; false where it cannot be made.
bool prepareProfileFolder(const std::filesystem::path& hostFile);

// The strictest restriction on the host file or on a folder above it.
FileAccess accessTo(const std::filesystem::path& hostFile);

// Hands the call to the observer a test set, if any.
void reportProfileCall(ProfileCall::Kind kind, const char* section, const char* key,
                       std::string value, const char* path);

}  // namespace standin::detail
