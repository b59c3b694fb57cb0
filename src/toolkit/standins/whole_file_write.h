// Writing a file whole: a process killed at any moment leaves either the old file or the new one.
#pragma once

#include <filesystem>
#include <string_view>

namespace standin::detail {

// Writes the bytes under another name in the file's folder and renames that over the file,
// keeping its permission bits and owner; a symbolic link stays and its target is replaced. A
// file that exists but may not be written is left alone, and so is a path a test restricted.
bool replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace standin::detail
