// WritePrivateProfileStringA on a file named by a UTF-8 path, as tk::writeProfileString makes
// it, with the call's result: true when the value is in the file.
#pragma once

#include <string>

namespace win32 {

bool writeProfileValue(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& path);

}  // namespace win32
