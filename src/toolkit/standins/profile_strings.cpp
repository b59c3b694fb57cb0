// GetPrivateProfileStringA and WritePrivateProfileStringA on real files, with the behaviour the
// game relies on: names compared without regard to case, blanks around values dropped on
// reading, a write that changes one line and leaves every other byte of the file alone, and
// nothing read from or written to a file that a test made unreadable or read-only.
// Only named values are supported: a null section or key reads as absent, and a null key or
// value (deleting on Windows) is refused without touching the file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/standins/profile_files.h"
#include "winapi.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The file as lines, each with its own line end ("\r\n", "\n", or none on the last one): no
// lines for no file, and nothing at all for a file that is there but cannot be read (a folder).
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return std::vector<std::string>{};
  if (!std::filesystem::is_regular_file(status) ||
      standin::detail::accessTo(file) == standin::FileAccess::None)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(in.eof() ? line : line + '\n');
  return lines;
}

std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool EndsLine(const std::string& line) {
  return !line.empty() && line.back() == '\n';
}

// "[name]", text after the last bracket ignored; a line without a closing bracket is no
// header but an ordinary line of the section before, as Windows reads it.
std::optional<std::string_view> SectionName(std::string_view content) {
  content = Trim(content);
  if (content.empty() || content.front() != '[') return std::nullopt;
  const std::size_t close = content.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(content.substr(1, close - 1));
}

std::string_view KeyName(std::string_view content) {
  return Trim(content.substr(0, content.find('=')));
}

std::string_view StoredValue(std::string_view content) {
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view value = Trim(content.substr(equals + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// The first line holding the key in a section of that name (sections of the same name are
// searched in file order), and the last line of the first such section, where a new key goes.
struct Place {
  std::optional<std::size_t> keyLine;
  std::optional<std::size_t> sectionEnd;
};

Place Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content = Content(lines[i]);
    if (const auto name = SectionName(content)) {
      inSection = SameName(*name, section);
      inFirstSection = inSection && !place.sectionEnd;
      if (inFirstSection) place.sectionEnd = i;
      continue;
    }
    if (!inSection || Trim(content).empty()) continue;
    if (inFirstSection) place.sectionEnd = i;
    if (SameName(KeyName(content), key)) {
      place.keyLine = i;
      return place;
    }
  }
  return place;
}

void Report(standin::ProfileCall::Kind kind, LPCSTR section, LPCSTR key, std::string value,
            LPCSTR path) {
  const auto& observer = standin::detail::world().profileObserver;
  if (observer)
    observer({kind, section ? section : "", key ? key : "", std::move(value), path ? path : ""});
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR path) {
  std::optional<std::string> value;
  if (section && key && path) {
    const auto lines =
        ReadLines(standin::detail::hostPath(path)).value_or(std::vector<std::string>{});
    if (const auto place = Find(lines, section, key); place.keyLine)
      value = std::string(StoredValue(Content(lines[*place.keyLine])));
  }
  if (!value) {
    // Trailing blanks of the default are dropped, as Windows does.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    value = std::string(fallback);
  }
  if (size == 0 || buffer == nullptr) return 0;
  const std::size_t length = std::min<std::size_t>(value->size(), size - 1);
  std::memcpy(buffer, value->data(), length);
  buffer[length] = '\0';
  Report(standin::ProfileCall::Kind::Read, section, key, std::string(buffer, length), path);
  return static_cast<DWORD>(length);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  Report(standin::ProfileCall::Kind::Write, section, key, value ? value : "", path);
  if (!section || !key || !value || !path) return FALSE;
  const auto file = standin::detail::hostPath(path);
  // Like Windows, a file that cannot be read is not written either.
  std::optional<std::vector<std::string>> read = ReadLines(file);
  if (!read || standin::detail::accessTo(file) != standin::FileAccess::ReadWrite) return FALSE;
  std::vector<std::string>& lines = *read;
  const Place place = Find(lines, section, key);
  const std::string entry = std::string(key) + "=" + value;
  if (place.keyLine) {
    std::string& line = lines[*place.keyLine];
    line = entry + line.substr(Content(line).size());
  } else if (place.sectionEnd) {
    if (!EndsLine(lines[*place.sectionEnd])) lines[*place.sectionEnd] += "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd + 1),
                 entry + "\r\n");
  } else {
    if (!lines.empty() && !EndsLine(lines.back())) lines.back() += "\r\n";
    lines.push_back("[" + std::string(section) + "]\r\n");
    lines.push_back(entry + "\r\n");
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line;
  out.flush();
  return out.good() ? TRUE : FALSE;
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
