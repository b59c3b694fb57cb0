// A profile file's text, read and changed as the real profile-string calls read and change it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/standins/profile_files.h"
#include "winapi.h"

namespace standin::detail {

// One line of the file: its text from begin to end, then the run of CR and LF that ends it,
// up to next.
struct ProfileLine {
  std::size_t begin, end, next;
};

class ProfileText {
 public:
  explicit ProfileText(std::string text);

  const std::string& text() const { return text_; }
  // GetPrivateProfileStringA's copy of the value into the buffer, or of the default where the
  // section or key is absent (or null); the number of bytes copied.
  DWORD copyValue(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) const;
  // The text after WritePrivateProfileStringA set the key: one line changed or added, every
  // other byte as it was.
  std::string with(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  struct Place {
    std::optional<ProfileLine> keyLine;
    std::optional<ProfileLine> sectionEnd;
  };
  Place find(std::string_view section, std::string_view key) const;
  std::string_view content(const ProfileLine& line) const;

  std::string text_;
};

// The file's bytes: empty for no file, and nothing at all for a file that is there but cannot
// be read (a folder, a file without read permission, one a test made unreadable).
std::optional<std::string> readProfileFile(const std::filesystem::path& file);

// Hands the call to the observer a test set, if any.
void reportProfileCall(ProfileCall::Kind kind, LPCSTR section, LPCSTR key, std::string value,
                       LPCSTR path);

}  // namespace standin::detail
