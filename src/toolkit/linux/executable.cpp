// The executable's place, from /proc/self/exe, so that the profile file lies beside the program
// as on Windows.
#include <unistd.h>

#include <string>

#include "toolkit/app.h"
#include "toolkit/standins/profile_files.h"

namespace {

std::string ExecutableFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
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

// The program joins its folder and the file's name with "\", as on Windows. Only that
// separator is one here: a folder of Linux may have a "\" in its name.
std::filesystem::path standin::detail::hostPath(const std::string& programPath) {
  const std::string folder = tk::appPath();
  if (!folder.empty() && programPath.size() > folder.size() &&
      programPath.compare(0, folder.size(), folder) == 0) {
    // A folder whose name ends in "\" is joined to the name without another.
    if (folder.back() == '\\')
      return folder / std::filesystem::path(programPath.substr(folder.size()));
    if (programPath[folder.size()] == '\\')
      return folder / std::filesystem::path(programPath.substr(folder.size() + 1));
  }
  std::string host = programPath;
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}
