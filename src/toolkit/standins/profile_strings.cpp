// GetPrivateProfileStringA and WritePrivateProfileStringA on real files, as the real calls read
// and write them (profile_lines.h says how), a line at a time. A write goes to disk whole, under
// the lock that every change of the file takes: the new file is written under another name and
// renamed over the old one, so that a process killed at any moment leaves the old file or the new
// one. Nothing is read from or written to a file that a test made unreadable or read-only, nor
// through a link that is not the player's (profile_opening.h).
// Only named values are supported: a null section or key reads as absent, and a null key or
// value (deleting on Windows) is refused without touching the file.
#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "toolkit/app.h"
#include "toolkit/profile_update.h"
#include "toolkit/standins/profile_edits.h"
#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/profile_opening.h"
#include "winapi.h"

// A file that cannot be read, or whose line does not fit in memory, reads as absent.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR path) {
  std::optional<std::string> value;
  if (path && section && key) {
    try {
      const auto file = standin::detail::openProfile(standin::detail::hostPath(path));
      if (file.found == standin::detail::OpenProfile::Found::File &&
          !standin::detail::FindProfileValue({file.fd}, section, key, size, value))
        value.reset();
    } catch (const std::bad_alloc&) {
      value.reset();
    }
  }
  const DWORD length = standin::detail::CopyProfileValue(value, defaultValue, buffer, size);
  if (size > 0 && buffer)
    standin::detail::reportProfileCall(standin::ProfileCall::Kind::Read, section, key,
                                       std::string(buffer, length), path);
  return length;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  if (!section || !key || !value || !path) {
    standin::detail::reportProfileCall(standin::ProfileCall::Kind::Write, section, key,
                                       value ? value : "", path);
    return FALSE;
  }
  // Like Windows, a file that cannot be read is not written either.
  tk::ProfileUpdate update(path);
  update.write(section, key, value);
  return update.commit() ? TRUE : FALSE;
}

void standin::restrictFileAccess(const std::filesystem::path& hostPath, FileAccess access) {
  std::filesystem::path path = hostPath.lexically_normal();
  if (path.filename().empty()) path = path.parent_path();  // "folder/" is the folder
  detail::world().fileAccess.emplace_back(path, access);
}

standin::FileAccess standin::detail::accessTo(const std::filesystem::path& hostFile) {
  const std::filesystem::path file = hostFile.lexically_normal();
  FileAccess access = FileAccess::ReadWrite;
  for (const auto& [restricted, given] : world().fileAccess) {
    const bool below =
        std::mismatch(restricted.begin(), restricted.end(), file.begin(), file.end()).first ==
        restricted.end();
    if (below) access = std::max(access, given);
  }
  return access;
}

// The in-memory desktop's ANSI code page is UTF-8, which spells every path.
void tk::readProfileString(const std::string& section, const std::string& key, char* buffer,
                           unsigned size, const std::string& path) {
  GetPrivateProfileStringA(section.c_str(), key.c_str(), nullptr, buffer, size, path.c_str());
}

void tk::writeProfileString(const std::string& section, const std::string& key,
                            const std::string& value, const std::string& path) {
  WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
}
