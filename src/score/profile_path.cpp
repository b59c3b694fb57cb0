/*
 * Adds a backslash to an empty directory too, giving a path from the root.
 */
#include "score/profile_path.h"

std::string ProfileFilePath(const std::string& directory, const std::string& title) {
  std::string path = directory;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + title + ".ini";
}
