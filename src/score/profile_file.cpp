// mod_RGN_Proc's RGN_GetIni and RGN_PutIni, and their mod_RGN_UserFunction wrappers.
#include <cstddef>

#include "score/high_scores.h"
#include "score/profile_path.h"
#include "toolkit/app.h"
#include "toolkit/profile_update.h"

namespace {

constexpr std::size_t kReadBufferLength = 512;
constexpr unsigned kReadBufferSize = 511;

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value read into the 512 blanks of the buffer, of which the call may use 511, brought back
// from the ANSI code page, cut at its NUL and trimmed of blanks.
template <typename Read>
std::string ReadValue(const Read& read) {
  std::string buffer = tk::toAnsi(std::string(kReadBufferLength, ' '));
  read(buffer.data(), kReadBufferSize);
  const std::string text = tk::fromAnsi(buffer);
  return TrimBlanks(text.substr(0, text.find('\0')));
}

}  // namespace

// Built on every call, from the executable's place as it was when the program started.
std::string ProfilePath() {
  return ProfileFilePath(tk::appPath(), tk::exeTitle());
}

std::string RGN_GetIni(const std::string& section, const std::string& key) {
  return ReadValue([&](char* buffer, unsigned size) {
    tk::readProfileString(tk::toAnsi(section), tk::toAnsi(key), buffer, size, ProfilePath());
  });
}

void RGN_PutIni(const std::string& section, const std::string& key, const std::string& value) {
  tk::writeProfileString(tk::toAnsi(section), tk::toAnsi(key), tk::toAnsi(value), ProfilePath());
}

std::string ReadIni(tk::ProfileUpdate& update, const std::string& section, const std::string& key) {
  return ReadValue([&](char* buffer, unsigned size) {
    update.read(tk::toAnsi(section), tk::toAnsi(key), buffer, size);
  });
}

void WriteIni(tk::ProfileUpdate& update, const std::string& section, const std::string& key,
              const std::string& value) {
  update.write(tk::toAnsi(section), tk::toAnsi(key), tk::toAnsi(value));
}

std::string ReadIni(const std::string& section, const std::string& key) {
  return RGN_GetIni(section, key);
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
  RGN_PutIni(section, key, value);
}
