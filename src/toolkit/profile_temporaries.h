// The temporary files that a profile update writes beside the profile file: ".", the file's
// name, ".pktn-", eight random letters and four that check them. No player gives a file of
// theirs such a name by chance (".PKTN.ini.backup" is theirs), so only these are cleaned up, and
// only once older than any write lasts: a younger one may be another copy's still writing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

inline constexpr std::string_view kProfileTemporaryMark = ".pktn-";
inline constexpr std::size_t kProfileTemporarySuffixLength = 12;
// Ten minutes: a write of the list takes moments, also of a huge file on a slow disk.
inline constexpr long long kStaleProfileTemporarySeconds = 600;

// The twelve letters after the mark, made from a random number.
std::string profileTemporarySuffix(std::uint64_t random);
// Whether the letters after the mark are such a suffix.
bool isProfileTemporarySuffix(std::string_view suffix);

}  // namespace tk
