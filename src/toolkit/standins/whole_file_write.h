// Writing a file whole: a process killed at any moment leaves either the old file or the new one.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "toolkit/standins/profile_opening.h"

namespace standin::detail {

// Hands each piece of the new text to the function it is given; false when it cannot.
using TextWriter = std::function<bool(const std::function<bool(std::string_view)>& put)>;

// Writes the new text under another name in the folder of the file opened and renames that over
// the file, keeping its permission bits and owner; a symbolic link followed stays and its
// target is replaced. A file refused, or that exists but may not be written, is left alone, and
// so is a path a test restricted, as named (`named`) or as found.
bool replaceWholeFile(const std::filesystem::path& named, const OpenProfile& file,
                      const TextWriter& text);

// The name of a temporary file that this program made for `name`: one no player would choose,
// with a check of its own letters.
bool IsOwnTemporaryName(const std::string& name, const std::string& temporary);

}  // namespace standin::detail
