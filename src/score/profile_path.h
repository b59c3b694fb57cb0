// Where the profile file lies: beside the executable, named after it.
#pragma once

#include <string>

// The directory, one backslash (none added when it already ends in one, as a drive root
// "D:\" does), the executable's title and ".ini".
std::string ProfileFilePath(const std::string& directory, const std::string& title);
