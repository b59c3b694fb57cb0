// A profile file's text read as the real profile-string calls read it: a line ends at any run of
// CR and LF, names are compared without regard to case, blanks (with vertical tab, form feed and
// ^Z) around names and values are dropped, only the first section of a name counts, and a name
// or value ends at a NUL byte. A write changes one line and leaves every other byte alone.
#include "toolkit/standins/profile_text.h"

#include <algorithm>
#include <cstring>
#include <fstream>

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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The first line of the text, past a UTF-8 mark, and the line after a line.
std::size_t FirstLineStart(std::string_view text) {
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
}

standin::detail::ProfileLine LineAt(std::string_view text, std::size_t at) {
  standin::detail::ProfileLine line{at, at, at};
  while (line.end < text.size() && !IsLineBreak(text[line.end])) ++line.end;
  line.next = line.end;
  while (line.next < text.size() && IsLineBreak(text[line.next])) ++line.next;
  return line;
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

}  // namespace

namespace standin::detail {

ProfileText::ProfileText(std::string text) : text_(std::move(text)) {}

// Line by line from the top, no further than the key: a huge file after the list costs nothing
// to read a place from.
ProfileText::Place ProfileText::find(std::string_view section, std::string_view key) const {
  Place place;
  for (std::size_t at = FirstLineStart(text_); at < text_.size();) {
    const ProfileLine line = LineAt(text_, at);
    at = line.next;
    const std::string_view text = content(line);
    if (text.empty()) continue;
    if (const auto name = SectionName(text)) {
      if (place.sectionEnd) break;
      if (SameName(*name, section)) place.sectionEnd = line;
      continue;
    }
    if (!place.sectionEnd) continue;
    place.sectionEnd = line;
    if (SameName(KeyName(text), key)) {
      place.keyLine = line;
      break;
    }
  }
  return place;
}

std::string_view ProfileText::content(const ProfileLine& l) const {
  return Trim(std::string_view(text_).substr(l.begin, l.end - l.begin));
}

// The file with the key's line set to the entry; a new key goes at the end of its section,
// a new section at the end of the file.
std::string ProfileText::with(std::string_view section, std::string_view key,
                              std::string_view value) const {
  section = Trim(section);
  key = Trim(key);
  const std::string entry = std::string(key) + "=" + std::string(value);
  const Place place = find(section, key);
  if (place.keyLine) {
    const ProfileLine& line = *place.keyLine;
    return text_.substr(0, line.begin) + entry + text_.substr(line.end);
  }
  if (place.sectionEnd) {
    const ProfileLine& line = *place.sectionEnd;
    if (line.end == line.next) return text_.substr(0, line.end) + "\r\n" + entry + "\r\n";
    // Right after the line's own line end, before any blank lines that follow it.
    const std::size_t after = text_.compare(line.end, 2, "\r\n") == 0 ? line.end + 2 : line.end + 1;
    return text_.substr(0, after) + entry + "\r\n" + text_.substr(after);
  }
  std::string text = text_;
  if (!text.empty() && !IsLineBreak(text.back()) && text != kUtf8Mark) text += "\r\n";
  return text + "[" + std::string(section) + "]\r\n" + entry + "\r\n";
}

DWORD ProfileText::copyValue(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                             DWORD size) const {
  std::optional<std::string_view> value;
  if (section && key)
    if (const auto place = find(Trim(section), Trim(key)); place.keyLine)
      value = StoredValue(content(*place.keyLine));
  if (!value) {
    // Trailing blanks of the default are dropped, as Windows does.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    value = fallback;
  }
  if (size == 0 || buffer == nullptr) return 0;
  const std::size_t length = std::min<std::size_t>(value->size(), size - 1);
  std::memcpy(buffer, value->data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

std::optional<std::string> readProfileFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return std::string();
  if (!std::filesystem::is_regular_file(status) ||
      standin::detail::accessTo(file) == standin::FileAccess::None)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  if (const auto size = std::filesystem::file_size(file, error); !error)
    text.reserve(static_cast<std::size_t>(size));
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

void reportProfileCall(ProfileCall::Kind kind, LPCSTR section, LPCSTR key, std::string value,
                       LPCSTR path) {
  const auto& observer = world().profileObserver;
  if (observer)
    observer({kind, section ? section : "", key ? key : "", std::move(value), path ? path : ""});
}

}  // namespace standin::detail
