// Texts are UTF-8 inside the program and UTF-16 at the system's W entry points.
#pragma once

#include <string>

namespace tk::win32 {

std::wstring widen(const std::string& utf8);

}  // namespace tk::win32
