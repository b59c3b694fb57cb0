// Reading one value of a profile file and writing the file anew with values set, line by line,
// exactly as the real profile-string calls change it: a key's line is replaced, a new key goes at
// the end of its section, a new section at the end of the file, and every other byte stays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/standins/profile_lines.h"

namespace standin::detail {

// The value the file holds for the key, at most its first `longest` bytes, or none where
// the section or the key is absent; false when the file could not be read.
bool FindProfileValue(const ProfileSource& file, std::string_view section, std::string_view key,
                      std::size_t longest, std::optional<std::string>& value);

// GetPrivateProfileStringA's copy of the value into the buffer, or of the default where there is
// none; the number of bytes copied.
unsigned CopyProfileValue(const std::optional<std::string_view>& value, const char* defaultValue,
                          char* buffer, unsigned size);

// Values set one after another, as WritePrivateProfileStringA would set them one by one, and then
// written in one pass over the file. Names and values are one line each, as every profile
// value the program writes is.
class ProfileEdits {
 public:
  void set(std::string_view section, std::string_view key, std::string_view value);
  bool empty() const { return sections_.empty(); }
  // The value a read of the key gives once the edits are made, where one of them set it.
  std::optional<std::string> valueOf(std::string_view section, std::string_view key) const;
  // The file (none: fd -1) with the edits made, handed piece by piece to `put`; false when the
  // file could not be read or `put` failed.
  bool write(const ProfileSource& file, const std::function<bool(std::string_view)>& put) const;

 private:
  struct Key {
    std::string name, entry;
  };
  struct Section {
    std::string name, header;
    std::vector<Key> keys;
  };
  std::vector<Section> sections_;  // in the order of their first edit, each key likewise
};

}  // namespace standin::detail
