// mod_RGN_Proc's RGN_GetIni and RGN_PutIni, and their mod_RGN_UserFunction wrappers.
#include <cstddef>

#include "score/high_scores.h"
#include "score/profile_path.h"
#include "toolkit/app.h"

namespace {

constexpr std::size_t kReadBufferLength = 512;
constexpr unsigned kReadBufferSize = 511;

// Built on every call: the executable may be looked at from a different place each time.
std::string ProfilePath() {
  return ProfileFilePath(tk::appPath(), tk::exeTitle());
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string RGN_GetIni(const std::string& section, const std::string& key) {
  std::string buffer = tk::toAnsi(std::string(kReadBufferLength, ' '));
  tk::readProfileString(tk::toAnsi(section), tk::toAnsi(key), buffer.data(), kReadBufferSize,
                        ProfilePath());
  const std::string text = tk::fromAnsi(buffer);
  return TrimBlanks(text.substr(0, text.find('\0')));
}

void RGN_PutIni(const std::string& section, const std::string& key, const std::string& value) {
  tk::writeProfileString(tk::toAnsi(section), tk::toAnsi(key), tk::toAnsi(value), ProfilePath());
}

std::string ReadIni(const std::string& section, const std::string& key) {
  return RGN_GetIni(section, key);
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
  RGN_PutIni(section, key, value);
}
