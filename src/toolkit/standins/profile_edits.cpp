/*
 * Looks up single values in a profile file and merges a set of pending key settings into its text.
 * The settings gather in sections_ through set(), where valueOf() can read them back before
 * anything is written. write() then reads the file once to find where each setting belongs, and
 * goes through it again from the top, handing unchanged bytes and new entries to `put` in order.
 * The file itself is never altered here. Lookup and merge both go by a section's first appearance
 * and a key's first line in it.
 */
#include "toolkit/standins/profile_edits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "toolkit/standins/profile_files.h"
#include "toolkit/standins/profile_lines.h"

namespace standin::detail {

namespace {

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

// Where a section of the file ends, and the lines of the keys that are set in it.
struct FoundSection {
  bool seen = false;
  std::uint64_t insertAt = 0;
  bool atFileEnd = false;  // its last line has no line end
  // Runs parallel to the section's keys: the bytes of the line that each key replaces, without its
  // line end. An empty element means that the key must be inserted.
  std::vector<std::optional<std::pair<std::uint64_t, std::uint64_t>>> keyLines;
};

// Puts `bytes` in place of the file's bytes from `at` up to `until`; where the two are equal it is
// a pure insertion.
struct Edit {
  std::uint64_t at, until;
  std::string bytes;
};

}  // namespace

// Line by line from the top, no further than the key: a huge file after the list costs nothing
// to read a place from.
bool FindProfileValue(const ProfileSource& file, std::string_view section, std::string_view key,
                      std::size_t longest, std::optional<std::string>& value) {
  value.reset();
  section = NameOf(section);
  key = NameOf(key);
  ProfileLineReader reader(file);
  ProfileLine line;
  bool inside = false;
  while (reader.next(line)) {
    const std::string_view content = LineContent(line);
    if (content.empty()) continue;
    if (const auto name = SectionName(content)) {
      // The next header ends the search, even if a later section repeats the name.
      if (inside) break;
      inside = SameName(*name, section);
      continue;
    }
    if (inside && SameName(KeyName(content), key)) {
      // The first line with the key's name decides: if it holds no stored value, the search still
      // ends, with `value` left empty.
      if (const auto stored = StoredValue(content)) value.emplace(stored->substr(0, longest));
      break;
    }
  }
  // A missing section or key is still a success with an empty `value`; false means only that
  // reading failed.
  return !reader.failed();
}

// Returns the length copied, without the terminating zero: "abcdefg" into a buffer of 5 leaves
// "abcd" and returns 4. A stored value that is empty counts as a value, so the default is not used
// for it.
unsigned CopyProfileValue(const std::optional<std::string_view>& value, const char* defaultValue,
                          char* buffer, unsigned size) {
  std::string_view copied;
  if (value) {
    copied = *value;
  } else {
    // Trailing blanks of the default are dropped, as Windows does.
    copied = defaultValue ? defaultValue : "";
    while (!copied.empty() && TrimProfileBlanks(copied.substr(copied.size() - 1)).empty())
      copied.remove_suffix(1);
  }
  // Must come before the length is worked out: with a size of 0, `size - 1` would wrap round to a
  // huge number.
  if (size == 0 || buffer == nullptr) return 0;
  const std::size_t length = std::min<std::size_t>(copied.size(), size - 1);
  std::memcpy(buffer, copied.data(), length);
  buffer[length] = '\0';
  return static_cast<unsigned>(length);
}

void ProfileEdits::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = NameOf(section), keyName = NameOf(key);
  std::string entry(TrimProfileBlanks(key));
  entry += '=';
  entry += value;
  auto s = std::find_if(sections_.begin(), sections_.end(),
                        [&](const Section& known) { return SameName(known.name, sectionName); });
  if (s == sections_.end())
    s = sections_.insert(s,
                         {std::string(sectionName), std::string(TrimProfileBlanks(section)), {}});
  // A key set again keeps its place and takes the last spelling and value.
  auto k = std::find_if(s->keys.begin(), s->keys.end(),
                        [&](const Key& known) { return SameName(known.name, keyName); });
  if (k == s->keys.end())
    s->keys.push_back({std::string(keyName), std::move(entry)});
  else
    k->entry = std::move(entry);
}

std::optional<std::string> ProfileEdits::valueOf(std::string_view section,
                                                 std::string_view key) const {
  section = NameOf(section);
  key = NameOf(key);
  for (const Section& s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (const Key& k : s.keys)
      if (SameName(k.name, key)) {
        // The pending entry is parsed as a line of the file would be, so blanks and the like in
        // the value come back as a later read would give them.
        const auto stored = StoredValue(TrimProfileBlanks(k.entry));
        return stored ? std::optional<std::string>(*stored) : std::nullopt;
      }
  }
  return std::nullopt;
}

// On false, `put` may already have taken part of the text, so the caller must discard what it
// received. A file that does not exist (a negative fd) is treated as empty, and every section is
// appended.
bool ProfileEdits::write(const ProfileSource& file,
                         const std::function<bool(std::string_view)>& put) const {
  std::vector<FoundSection> found(sections_.size());
  for (std::size_t i = 0; i < sections_.size(); ++i)
    found[i].keyLines.resize(sections_[i].keys.size());
  std::uint64_t size = 0;
  const bool exists = file.fd >= 0;
  if (exists) {
    // Where each section's first appearance ends and where its keys' lines are.
    ProfileLineReader reader(file);
    ProfileLine line;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    while (reader.next(line)) {
      const std::string_view content = LineContent(line);
      if (content.empty()) continue;
      // Called for the header and for each line with content after it, so the last such line wins.
      // In a section "[A]", "x=1", blank line, each ended by CR LF, new keys go in at offset 10,
      // before the blank line.
      const auto endsHere = [&](FoundSection& f) {
        f.atFileEnd = line.end == line.next;
        // Right after the line's own line end, before any blank lines that follow it.
        f.insertAt = f.atFileEnd ? line.end : line.end + (line.crlf ? 2 : 1);
      };
      if (const auto name = SectionName(content)) {
        // Stays so for a section that was not set and for a repeat of one already seen, whose
        // lines are then copied unchanged.
        current = kNone;
        for (std::size_t i = 0; i < sections_.size(); ++i)
          if (!found[i].seen && SameName(*name, sections_[i].name)) {
            found[i].seen = true;
            endsHere(found[i]);
            current = i;
            break;
          }
        continue;
      }
      if (current == kNone) continue;
      FoundSection& f = found[current];
      endsHere(f);
      const auto& keys = sections_[current].keys;
      // Only the first line of a key is recorded; later duplicates in the section stay as they
      // are.
      for (std::size_t j = 0; j < keys.size(); ++j)
        if (!f.keyLines[j] && SameName(KeyName(content), keys[j].name)) {
          f.keyLines[j].emplace(line.begin, line.end);
          break;
        }
    }
    if (reader.failed()) return false;
    size = reader.position();
  }

  std::vector<Edit> edits;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (!found[i].seen) continue;
    std::string inserted;
    for (std::size_t j = 0; j < sections_[i].keys.size(); ++j) {
      const std::string& entry = sections_[i].keys[j].entry;
      if (const auto& where = found[i].keyLines[j])
        edits.push_back({where->first, where->second, entry});
      else
        inserted += entry + "\r\n";
    }
    // At a file end without a line end, the break comes first: adding y=2 to "[A]", CR LF, "x=1"
    // inserts CR LF, "y=2", CR LF at offset 8.
    if (!inserted.empty())
      edits.push_back(
          {found[i].insertAt, found[i].insertAt, (found[i].atFileEnd ? "\r\n" : "") + inserted});
  }
  // The copying below only moves forward through the file, while the edits were gathered in the
  // order in which the sections and keys were set.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.at < b.at; });

  // What has been written, for the line end that a new section needs before it.
  std::uint64_t written = 0;
  char last = 0;
  bool onlyMark = false;
  std::string head;
  const auto out = [&](std::string_view bytes) {
    if (bytes.empty()) return true;
    // The first bytes may arrive in several pieces, so they are collected until there are enough
    // to compare with the mark.
    if (head.size() < kUtf8Mark.size())
      head.append(bytes.substr(0, kUtf8Mark.size() - head.size()));
    written += bytes.size();
    last = bytes.back();
    onlyMark = written == kUtf8Mark.size() && head == kUtf8Mark;
    return put(bytes);
  };
  std::uint64_t at = 0;
  for (const Edit& edit : edits) {
    if (!CopyProfileBytes(file, at, edit.at, out) || !out(edit.bytes)) return false;
    at = edit.until;
  }
  if (exists && !CopyProfileBytes(file, at, size, out)) return false;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (found[i].seen) continue;
    // Keeps the new header from joining an unfinished last line. Text that is nothing but the
    // UTF-8 mark gets no break, so the header follows the mark directly.
    if (written > 0 && !IsLineBreak(last) && !onlyMark && !out("\r\n")) return false;
    std::string added = "[" + sections_[i].header + "]\r\n";
    for (const Key& k : sections_[i].keys) added += k.entry + "\r\n";
    if (!out(added)) return false;
  }
  return true;
}

}  // namespace standin::detail
