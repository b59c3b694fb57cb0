#include "toolkit/headless/world.h"

#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace hl::detail {
namespace {

World& theWorld() {
  static World world;
  return world;
}

const fs::path kNoDrive = "/nonexistent";

// The simulated drives of this process, made on first use and removed at reset and at exit.
struct DriveRoot {
  fs::path path;
  ~DriveRoot() { clear(); }
  void clear() {
    std::error_code ignored;
    if (!path.empty() && path != kNoDrive) fs::remove_all(path, ignored);
    path.clear();
  }
  const fs::path& get() {
    if (path.empty()) {
      std::error_code error;
      std::string pattern = (fs::temp_directory_path(error) / "pktn-drives-XXXXXX").string();
      // Without a temporary folder the drives hold nothing and take nothing, like a full disk.
      path = !error && mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : kNoDrive;
    }
    return path;
  }
};
DriveRoot& driveRoot() {
  static DriveRoot root;
  return root;
}

fs::path mapWindowsPath(const std::string& windowsPath) {
  std::string drive = "C";
  std::string rest = windowsPath;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    rest = rest.substr(2);
  } else if (rest.rfind("\\\\", 0) == 0) {
    drive = "UNC";
  } else if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    rest = "Windows\\" + rest;  // a bare file name means the Windows folder, as on Windows
  }
  std::vector<std::string> parts;
  std::string part;
  const auto endPart = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/')
      endPart();
    else
      part += c;
  }
  endPart();
  fs::path mapped = driveRoot().get() / drive;
  for (const auto& p : parts) mapped /= p;
  return mapped;
}

}  // namespace

World& world() {
  return theWorld();
}

void resetWorld() {
  theWorld() = World{};
  standin::detail::world() = standin::detail::World{};
  driveRoot().clear();
}

}  // namespace hl::detail

// A path that starts with "/" is a host path already (a test's scratch directory, with "" read
// as "/"); a Windows path lands under a private root for this process, one folder per drive, and
// the executable's own folder there always exists.
fs::path standin::detail::hostPath(const std::string& windowsPath) {
  using hl::detail::mapWindowsPath;
  if (!windowsPath.empty() && windowsPath[0] == '/') {
    std::string host = windowsPath;
    for (char& c : host)
      if (c == '\\') c = '/';
    return host;
  }
  const std::string& exeDirectory = hl::detail::world().directory;
  if (!exeDirectory.empty() && exeDirectory[0] != '/') {
    std::error_code ignored;
    fs::create_directories(mapWindowsPath(exeDirectory), ignored);
  }
  return mapWindowsPath(windowsPath);
}

namespace hl {

void observeProfileCalls(std::function<void(const ProfileCall&)> observer) {
  standin::detail::world().profileObserver = std::move(observer);
}

void replaceFileCalls(FileCalls calls) {
  standin::detail::world().fileCalls = std::move(calls);
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "pktn-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "no scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(const std::string& name) const {
  return fs::exists(fs::path(path_) / name);
}

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(fs::path(path_) / name, std::ios::binary) << bytes;
}

}  // namespace hl

// The executable's own folder holds the file, as on Windows: nothing to make.
bool standin::detail::prepareProfileFolder(const fs::path&) {
  return true;
}
