// A profile file read line by line, as the real profile-string calls read it: a line ends at any
// run of CR and LF, names are compared without regard to case, blanks (with vertical tab, form
// feed and ^Z) around names and values are dropped, only the first section of a name counts, and
// a name or value ends at a NUL byte. Only one line is held at a time, so a huge file costs no
// more memory than its longest line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace standin::detail {

// One line of the file: its text, from begin to end, then the run of CR and LF that ends it, up
// to next; whether that run starts with CR LF.
struct ProfileLine {
  std::uint64_t begin = 0, end = 0, next = 0;
  std::string text;
  bool crlf = false;
};

// An open profile file, with all its bytes where it is small enough to be read at once (then
// every read of an update costs no system call).
struct ProfileSource {
  int fd = -1;
  const std::string* bytes = nullptr;
};

// The bytes of the file from `from` to `to`, block by block.
bool CopyProfileBytes(const ProfileSource& source, std::uint64_t from, std::uint64_t to,
                      const std::function<bool(std::string_view)>& put);

// The lines of an open file from its start (past a UTF-8 mark), read through the test's calls.
// A line is read into memory once its length is known, in one allocation of that size.
class ProfileLineReader {
 public:
  explicit ProfileLineReader(const ProfileSource& source);
  // The next line; false at the end of the file or when reading failed.
  bool next(ProfileLine& line);
  bool failed() const { return failed_; }
  // Where the next line would start: the file's size once every line is read.
  std::uint64_t position() const { return at_; }

 private:
  bool fill(std::uint64_t at);  // the block from `at`; false at the end or on failure
  bool readAt(std::uint64_t at, char* into, std::size_t count);

  int fd_;
  std::unique_ptr<char[]> ownBlock_;
  const char* block_;
  std::uint64_t blockStart_ = 0;
  std::size_t blockSize_ = 0;
  std::uint64_t at_ = 0;
  bool whole_ = false;
  bool started_ = false;
  bool failed_ = false;
};

std::string_view TrimProfileBlanks(std::string_view text);
// A line's content: its text without the blanks around it.
std::string_view LineContent(const ProfileLine& line);
// "[name]", text after the last bracket ignored; none for a line that is no section header.
std::optional<std::string_view> SectionName(std::string_view content);
// The key of a line that is no section header: the text before its "=", or all of it.
std::string_view KeyName(std::string_view content);
// The value after the "=", quotes that match dropped; none for a line without one.
std::optional<std::string_view> StoredValue(std::string_view content);
// A name as the calls compare it: without blanks around it and cut at a NUL.
std::string_view NameOf(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace standin::detail
