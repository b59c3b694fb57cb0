// Where the Linux program keeps its profile file: beside the executable, as on Windows, where the
// player may write there (the folder, or a profile file already in it); otherwise in the
// player's data folder, as a program installed for every user keeps its own data.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace standin {

struct ProfilePlaceFacts {
  std::function<bool(const std::filesystem::path&)> writable;  // an existing file or folder
  std::string dataHome;  // XDG_DATA_HOME, used only when it is an absolute path
  std::string home;      // HOME
};

// The folder of the file `name` for a program in `executableFolder`: that folder itself,
// otherwise "pktn" in the data home, or in HOME's ".local/share" without one; the executable's
// folder still where neither is known.
std::filesystem::path ProfileFolder(const std::filesystem::path& executableFolder,
                                    const std::string& name, const ProfilePlaceFacts& facts);

}  // namespace standin
