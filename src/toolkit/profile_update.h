// Several reads and writes of one profile file that reach the disk as one change.
#pragma once

#include <memory>
#include <string>

namespace tk {

// Opened, it holds a lock on the profile file that every copy of the program takes before it
// reads the file to change it, and the file as it is (a copy, or the file kept open and read a
// line at a time). Reads and writes work on that exactly as the profile-string calls work on the
// file (texts in the ANSI code page, the path in UTF-8); commit() then replaces the file by the
// new text in one whole-file write, so that
// an interruption at any moment leaves the file as it was or with every write made. Closed
// without a commit, the file stays as it was. Temporary files that an interrupted copy of the
// program left beside the file are removed.
class ProfileUpdate {
 public:
  explicit ProfileUpdate(const std::string& path);
  ~ProfileUpdate();
  ProfileUpdate(const ProfileUpdate&) = delete;
  ProfileUpdate& operator=(const ProfileUpdate&) = delete;

  // As readProfileString, on the copy with the writes made so far.
  void read(const std::string& section, const std::string& key, char* buffer, unsigned size);
  // As writeProfileString, on the copy.
  void write(const std::string& section, const std::string& key, const std::string& value);
  // True once the file holds every write; false, and the file untouched, when the lock, the
  // reading of the file, a write or the replacement failed (a file that exists but cannot be
  // read is never replaced: that would lose what it holds).
  bool commit();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tk
