/*
 * Splits a profile file into lines and takes section names, keys and values out of them. The
 * reader works on one window of bytes, either the whole file already in memory or a block that
 * fill() reloads from the descriptor, and next() moves through it to find a line, copy its text
 * and skip the line breaks after it. The parsing functions below work on the trimmed content of
 * such a line and return views into it, so a result is good only while that line's text is
 * unchanged. End of file and a failed read both make next() return false; failed() tells them
 * apart.
 */
#include "toolkit/standins/profile_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "toolkit/standins/profile_files.h"

namespace standin::detail {

namespace {

constexpr std::size_t kBlock = 1 << 16;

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

// Names and values are C strings to the real calls: whatever follows a NUL byte is not read.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

// Succeeds only if the full range was there and `put` took every piece. From a descriptor, 70000
// bytes are asked for as 65536 and then 4464, and a short read just leads to another round.
bool CopyProfileBytes(const ProfileSource& source, std::uint64_t from, std::uint64_t to,
                      const std::function<bool(std::string_view)>& put) {
  if (source.bytes)
    return to <= source.bytes->size() &&
           (from >= to ||
            put(std::string_view(*source.bytes).substr(from, static_cast<std::size_t>(to - from))));
  const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
  while (from < to) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kBlock));
    const long got =
        world().fileCalls.read(source.fd, block.get(), wanted, static_cast<long long>(from));
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file ends before `to`, which counts as failure here, unlike in
    // fill().
    if (got <= 0 || !put(std::string_view(block.get(), static_cast<std::size_t>(got))))
      return false;
    from += static_cast<std::uint64_t>(got);
  }
  return true;
}

ProfileLineReader::ProfileLineReader(const ProfileSource& source) : fd_(source.fd) {
  if (source.bytes) {
    // Only a pointer is kept, so the source's string must outlive the reader and stay unchanged.
    block_ = source.bytes->data();
    blockSize_ = source.bytes->size();
    whole_ = true;
  } else {
    ownBlock_ = std::make_unique_for_overwrite<char[]>(kBlock);
    block_ = ownBlock_.get();
  }
}

// Fills `into` with exactly `count` bytes or fails, and leaves the current block as it is.
bool ProfileLineReader::readAt(std::uint64_t at, char* into, std::size_t count) {
  if (whole_) {
    if (at + count > blockSize_) return false;
    std::memcpy(into, block_ + at, count);
    return true;
  }
  const auto& read = world().fileCalls.read;
  while (count > 0) {
    const long got = read(fd_, into, count, static_cast<long long>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the file grew shorter meanwhile, or could not be read
    into += got;
    at += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// Keeps the block if `at` already lies in it. With the whole file in memory, a position outside it
// can only be the end.
bool ProfileLineReader::fill(std::uint64_t at) {
  if (at >= blockStart_ && at < blockStart_ + blockSize_) return true;
  if (whole_) return false;
  blockStart_ = at;
  // Emptied before the read, so that after a failure or at the end no old bytes pass for those at
  // the new position.
  blockSize_ = 0;
  for (;;) {
    const long got =
        world().fileCalls.read(fd_, ownBlock_.get(), kBlock, static_cast<long long>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    if (got <= 0) return false;
    blockSize_ = static_cast<std::size_t>(got);
    return true;
  }
}

// For "a=1\r\n\r\nb" the first call gives begin 0, end 3, next 7 and crlf true: the blank line
// belongs to the run of breaks and is not returned as a line. A file that starts with a line break
// does give an empty first line.
bool ProfileLineReader::next(ProfileLine& line) {
  if (failed_) return false;
  if (!started_) {
    started_ = true;
    if (fill(0) && blockSize_ >= kUtf8Mark.size() &&
        std::string_view(block_, kUtf8Mark.size()) == kUtf8Mark)
      at_ = kUtf8Mark.size();
  }
  if (!fill(at_)) return false;
  line.begin = at_;
  // The line's end, found block by block before any of it is kept.
  std::uint64_t end = at_;
  while (fill(end)) {
    const char* from = block_ + (end - blockStart_);
    const char* stop = block_ + blockSize_;
    const char* found = from;
    while (found != stop && !IsLineBreak(*found)) ++found;
    end += static_cast<std::uint64_t>(found - from);
    if (found != stop) break;
  }
  // fill() also returns false on a failed read; without this check a line cut short by an error
  // would pass for the last one.
  if (failed_) return false;
  line.end = end;
  const std::uint64_t length = end - line.begin;
  // Held in exactly its size: a line of a hundred megabytes takes a hundred megabytes.
  if (line.text.capacity() < length || line.text.capacity() > 2 * length + kBlock) {
    line.text = std::string();
    line.text.reserve(static_cast<std::size_t>(length));
  }
  line.text.resize(static_cast<std::size_t>(length));
  // The search for the end may have replaced the block that held the line's start; then the text
  // is read again from the file.
  if (line.begin >= blockStart_ && end <= blockStart_ + blockSize_) {
    std::memcpy(line.text.data(), block_ + (line.begin - blockStart_), line.text.size());
  } else if (!readAt(line.begin, line.text.data(), line.text.size())) {
    failed_ = true;
    return false;
  }
  // The run of line breaks after it, and whether it starts with CR LF.
  std::uint64_t next = end;
  char first = 0;
  line.crlf = false;
  while (fill(next)) {
    const char c = block_[static_cast<std::size_t>(next - blockStart_)];
    if (!IsLineBreak(c)) break;
    if (next == end) first = c;
    // Only the first two breaks decide: "\r\n" sets it, while "\n\r" or a lone "\n" does not.
    if (next == end + 1) line.crlf = first == '\r' && c == '\n';
    ++next;
  }
  if (failed_) return false;
  line.next = next;
  // Moved on only after success, so a failed call leaves position() at the start of the line that
  // could not be read.
  at_ = next;
  return true;
}

std::string_view TrimProfileBlanks(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

std::string_view LineContent(const ProfileLine& line) {
  return TrimProfileBlanks(line.text);
}

std::optional<std::string_view> SectionName(std::string_view content) {
  // A line without a closing bracket is no header but an ordinary line of the section before,
  // as Windows reads it.
  if (content.empty() || content.front() != '[') return std::nullopt;
  const std::size_t close = content.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The first character is '[', so `close` is at least 1 and the length cannot wrap. "[a]b]c"
  // gives "a]b", and "[]" gives an empty name rather than none.
  return UpToNul(TrimProfileBlanks(content.substr(1, close - 1)));
}

// Cuts at the first "=", so "k = v=w" gives "k".
std::string_view KeyName(std::string_view content) {
  return UpToNul(TrimRight(content.substr(0, content.find('='))));
}

// Trims only the left side of the value; blanks at its end must already be gone, as they are from
// LineContent().
std::optional<std::string_view> StoredValue(std::string_view content) {
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view value = UpToNul(TrimLeft(content.substr(equals + 1)));
  // The size check keeps a lone quote from matching itself. Blanks inside the quotes stay, so k="
  // a " gives a value of three characters.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

std::string_view NameOf(std::string_view name) {
  return UpToNul(TrimProfileBlanks(name));
}

bool SameName(std::string_view a, std::string_view b) {
  // Folds only ASCII letters; other bytes, such as those of UTF-8 letters, must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace standin::detail
