// The executable's place, from /proc/self/exe, and the profile file's, beside the program as on
// Windows where the player may write there (profile_place.h says where otherwise).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/app.h"
#include "toolkit/linux/program_place.h"
#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/profile_place.h"

namespace {

// The link names a file that is gone with " (deleted)" after it: the program's own name is the
// one before, now another file's (the new build's).
std::string WithoutDeletedMark(std::string path) {
  constexpr std::string_view kMark = " (deleted)";
  struct stat file {};
  if (path.size() > kMark.size() &&
      path.compare(path.size() - kMark.size(), kMark.size(), kMark) == 0 &&
      ::lstat(path.c_str(), &file) != 0)
    path.resize(path.size() - kMark.size());
  return path;
}

std::string ReadExecutableFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return WithoutDeletedMark(path);
    }
    path.resize(path.size() * 2);
  }
}

// Read once, at start-up: once a rebuild or an upgrade has renamed a new file over the program,
// the link reads "... (deleted)", and the scores would go to a file of that name.
const std::string& ExecutableFile() {
  static const std::string file = ReadExecutableFile();
  return file;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Chosen once, with the executable's place, so that the menu reads where the game writes.
const std::filesystem::path& ProfileFileFolder() {
  static const std::filesystem::path folder = standin::ProfileFolder(
      tk::appPath(), tk::exeTitle() + ".ini",
      {[](const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; },
       Environment("XDG_DATA_HOME"), Environment("HOME")});
  return folder;
}

std::size_t NameStart(const std::string& file) {
  const std::size_t separator = file.rfind('/');
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

namespace tk {

std::string appPath() {
  const std::string file = ExecutableFile();
  std::string directory = file.substr(0, NameStart(file));
  // The separator goes, except for the root: "/" stays a folder.
  if (directory.size() > 1) directory.pop_back();
  return directory;
}

std::string exeTitle() {
  const std::string file = ExecutableFile();
  const std::string name = file.substr(NameStart(file));
  const std::size_t dot = name.rfind('.');
  return name.empty() ? "PKTN" : name.substr(0, dot == 0 ? std::string::npos : dot);
}

}  // namespace tk

void tk::os::fixProgramPlace() {
  ProfileFileFolder();
}

// The program joins its folder and the file's name with "\", as on Windows. Only that
// separator is one here: a folder of Linux may have a "\" in its name. A file in the program's
// folder lies in the profile file's folder.
std::filesystem::path standin::detail::hostPath(const std::string& programPath) {
  const std::string folder = tk::appPath();
  if (!folder.empty() && programPath.size() > folder.size() &&
      programPath.compare(0, folder.size(), folder) == 0) {
    // A folder whose name ends in "\" is joined to the name without another.
    if (folder.back() == '\\')
      return ProfileFileFolder() / std::filesystem::path(programPath.substr(folder.size()));
    if (programPath[folder.size()] == '\\')
      return ProfileFileFolder() / std::filesystem::path(programPath.substr(folder.size() + 1));
  }
  std::string host = programPath;
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

// The data folder is made on the first write, only for the player (0700), folder by folder.
bool standin::detail::prepareProfileFolder(const std::filesystem::path& hostFile) {
  const std::filesystem::path folder = hostFile.parent_path();
  if (folder.empty() || std::filesystem::is_directory(folder)) return true;
  if (folder != ProfileFileFolder()) return false;
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return std::filesystem::is_directory(folder);
}
