// The profile calls take the Windows ANSI code page; inside the program texts are UTF-8. Both
// ways go through UTF-16, and a character the target page lacks becomes its default character.
#include <string>

#include "toolkit/app.h"
#include "winapi.h"

namespace {

std::wstring ToWide(const std::string& text, UINT codePage) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string FromWide(const std::wstring& wide, UINT codePage) {
  const int size = static_cast<int>(wide.size());
  std::string text(
      WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                      nullptr, nullptr);
  return text;
}

}  // namespace

namespace tk {

std::string toAnsi(const std::string& utf8) {
  return FromWide(ToWide(utf8, CP_UTF8), CP_ACP);
}
std::string fromAnsi(const std::string& ansi) {
  return FromWide(ToWide(ansi, CP_ACP), CP_UTF8);
}

}  // namespace tk
