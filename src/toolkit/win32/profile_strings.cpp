// The profile-string calls on the profile file. The ANSI entry points take the path in the ANSI
// code page, which cannot spell every folder (Japanese names under a Western code page, say):
// such a path names no file, or through a best-fit letter another one, and the list would never
// be kept. There the wide entry points take the exact path, while every other text still goes
// through the ANSI code page first, as the ANSI calls convert it themselves; the wide calls keep
// an ANSI file in ANSI and create a new one in ANSI, so the file gets the same bytes either way.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "toolkit/app.h"
#include "toolkit/win32/profile_calls.h"
#include "winapi.h"

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
  std::wstring wide(text.size(), L'\0');  // never more UTF-16 units than bytes
  wide.resize(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  return wide;
}

std::string Ansi(const std::wstring& wide, DWORD flags) {
  std::string text(wide.size() * 4, '\0');  // never more than four bytes a unit
  text.resize(WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()),
                                  text.data(), static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

// The path in the ANSI code page, if the page spells it exactly.
std::optional<std::string> AnsiSpelling(const std::wstring& path) {
  std::string ansi = Ansi(path, WC_NO_BEST_FIT_CHARS);
  if (Wide(ansi, CP_ACP) != path) return std::nullopt;
  return ansi;
}

}  // namespace

bool win32::writeProfileValue(const std::string& section, const std::string& key,
                              const std::string& value, const std::string& path) {
  const std::wstring widePath = Wide(path, CP_UTF8);
  if (const auto ansiPath = AnsiSpelling(widePath))
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                      ansiPath->c_str()) != FALSE;
  return WritePrivateProfileStringW(Wide(section, CP_ACP).c_str(), Wide(key, CP_ACP).c_str(),
                                    Wide(value, CP_ACP).c_str(), widePath.c_str()) != FALSE;
}

namespace tk {

void readProfileString(const std::string& section, const std::string& key, char* buffer,
                       unsigned size, const std::string& path) {
  const std::wstring widePath = Wide(path, CP_UTF8);
  if (const auto ansiPath = AnsiSpelling(widePath)) {
    GetPrivateProfileStringA(section.c_str(), key.c_str(), nullptr, buffer, size,
                             ansiPath->c_str());
    return;
  }
  if (size == 0) return;
  std::wstring value(size, L'\0');
  value.resize(GetPrivateProfileStringW(Wide(section, CP_ACP).c_str(), Wide(key, CP_ACP).c_str(),
                                        nullptr, value.data(), size, widePath.c_str()));
  // What the ANSI call gives: the value in the ANSI code page, cut to fit and ended by a NUL.
  const std::string ansi = Ansi(value, 0);
  const std::size_t length = std::min<std::size_t>(ansi.size(), size - 1);
  std::memcpy(buffer, ansi.data(), length);
  buffer[length] = '\0';
}

void writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
  win32::writeProfileValue(section, key, value, path);
}

}  // namespace tk
