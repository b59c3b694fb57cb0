/*
 * Picks the profile's folder by trying the places in order and creates nothing. A relative
 * dataHome is passed over for home, and the executable's folder is the last resort.
 */
#include "toolkit/standins/profile_place.h"

namespace fs = std::filesystem;

fs::path standin::ProfileFolder(const fs::path& executableFolder, const std::string& name,
                                const ProfilePlaceFacts& facts) {
  if (facts.writable(executableFolder) || facts.writable(executableFolder / name))
    return executableFolder;
  if (!facts.dataHome.empty() && fs::path(facts.dataHome).is_absolute())
    return fs::path(facts.dataHome) / "pktn";
  if (!facts.home.empty()) return fs::path(facts.home) / ".local" / "share" / "pktn";
  return executableFolder;
}
