// GetPrivateProfileStringA and WritePrivateProfileStringA on real files, read as the real calls
// read them: a line ends at any run of CR and LF, names are compared without regard to case,
// blanks (with vertical tab, form feed and ^Z) around names and values are dropped, only the
// first section of a name counts, and a name or value ends at a NUL byte. A write changes one
// line and leaves every other byte of the file alone, and goes to disk whole: the new file is
// written under another name and renamed over the old one, so that a process killed at any
// moment leaves the old file or the new one. Nothing is read from or written to a file that a
// test made unreadable or read-only.
// Only named values are supported: a null section or key reads as absent, and a null key or
// value (deleting on Windows) is refused without touching the file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/whole_file_write.h"
#include "winapi.h"

namespace {

namespace fs = std::filesystem;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

// Names and values are C strings to the real calls: whatever follows a NUL byte is not read.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// One line of the file: its text from begin to end, then the run of CR and LF that ends it,
// up to next.
struct Line {
  std::size_t begin, end, next;
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
  while (at < text.size()) {
    Line line{at, at, at};
    while (line.end < text.size() && !IsLineBreak(text[line.end])) ++line.end;
    line.next = line.end;
    while (line.next < text.size() && IsLineBreak(text[line.next])) ++line.next;
    lines.push_back(line);
    at = line.next;
  }
  return lines;
}

// "[name]", text after the last bracket ignored; a line without a closing bracket is no
// header but an ordinary line of the section before, as Windows reads it.
std::optional<std::string_view> SectionName(std::string_view content) {
  if (content.empty() || content.front() != '[') return std::nullopt;
  const std::size_t close = content.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return UpToNul(Trim(content.substr(1, close - 1)));
}

std::string_view KeyName(std::string_view content) {
  return UpToNul(TrimRight(content.substr(0, content.find('='))));
}

// The value after the "=", or nothing for a line without one.
std::optional<std::string_view> StoredValue(std::string_view content) {
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view value = UpToNul(TrimLeft(content.substr(equals + 1)));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

class Profile {
 public:
  explicit Profile(std::string text) : text_(std::move(text)), lines_(SplitLines(text_)) {}

  const std::string& text() const { return text_; }

  // The line that holds the key in the first section of that name, and the last line of that
  // section, after which a new key goes.
  struct Place {
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> sectionEnd;
  };
  Place find(std::string_view section, std::string_view key) const {
    Place place;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = content(i);
      if (line.empty()) continue;
      if (const auto name = SectionName(line)) {
        if (place.sectionEnd) break;
        if (SameName(*name, section)) place.sectionEnd = i;
        continue;
      }
      if (!place.sectionEnd) continue;
      place.sectionEnd = i;
      if (SameName(KeyName(line), key)) {
        place.keyLine = i;
        break;
      }
    }
    return place;
  }

  std::string_view content(std::size_t line) const {
    const Line& l = lines_[line];
    return Trim(std::string_view(text_).substr(l.begin, l.end - l.begin));
  }

  // The file with the key's line set to the entry; a new key goes at the end of its section,
  // a new section at the end of the file.
  std::string with(std::string_view section, std::string_view key, const std::string& entry) const {
    const Place place = find(section, key);
    if (place.keyLine) {
      const Line& line = lines_[*place.keyLine];
      return text_.substr(0, line.begin) + entry + text_.substr(line.end);
    }
    if (place.sectionEnd) {
      const Line& line = lines_[*place.sectionEnd];
      if (line.end == line.next) return text_.substr(0, line.end) + "\r\n" + entry + "\r\n";
      // Right after the line's own line end, before any blank lines that follow it.
      const std::size_t after =
          text_.compare(line.end, 2, "\r\n") == 0 ? line.end + 2 : line.end + 1;
      return text_.substr(0, after) + entry + "\r\n" + text_.substr(after);
    }
    std::string text = text_;
    if (!text.empty() && !IsLineBreak(text.back()) && text != kUtf8Mark) text += "\r\n";
    return text + "[" + std::string(section) + "]\r\n" + entry + "\r\n";
  }

 private:
  std::string text_;
  std::vector<Line> lines_;
};

// The file's bytes: empty for no file, and nothing at all for a file that is there but cannot
// be read (a folder).
std::optional<std::string> ReadFile(const fs::path& file) {
  std::error_code error;
  const auto status = fs::status(file, error);
  if (!fs::exists(status)) return std::string();
  if (!fs::is_regular_file(status) || standin::detail::accessTo(file) == standin::FileAccess::None)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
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
    const Profile profile(ReadFile(standin::detail::hostPath(path)).value_or(std::string()));
    if (const auto place = profile.find(Trim(section), Trim(key)); place.keyLine)
      if (const auto stored = StoredValue(profile.content(*place.keyLine)))
        value = std::string(*stored);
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
  const std::optional<std::string> text = ReadFile(file);
  if (!text) return FALSE;
  const std::string_view name = Trim(key);
  const std::string changed =
      Profile(*text).with(Trim(section), name, std::string(name) + "=" + value);
  return standin::detail::replaceWholeFile(file, changed) ? TRUE : FALSE;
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
