/*
 * Builds and recognises temporary-file suffixes: eight base-36 letters taken from a number, then
 * check letters hashed from those eight. Making and testing a suffix share CheckLetters, so the
 * two agree.
 */
#include "toolkit/profile_temporaries.h"

namespace {

constexpr std::string_view kLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLetters = 8;

std::string CheckLetters(std::string_view random) {
  std::uint32_t hash = 2166136261u;
  for (const char c : random) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string check;
  for (std::size_t i = kRandomLetters; i < tk::kProfileTemporarySuffixLength; ++i, hash /= 36)
    check += kLetters[hash % 36];
  return check;
}

}  // namespace

std::string tk::profileTemporarySuffix(std::uint64_t random) {
  std::string suffix;
  // Least significant digit first: 37 gives "11000000". Whatever exceeds eight base-36 digits is
  // dropped.
  for (std::size_t i = 0; i < kRandomLetters; ++i, random /= 36) suffix += kLetters[random % 36];
  return suffix + CheckLetters(suffix);
}

bool tk::isProfileTemporarySuffix(std::string_view suffix) {
  return suffix.size() == kProfileTemporarySuffixLength &&
         suffix.find_first_not_of(kLetters) == std::string_view::npos &&
         suffix.substr(kRandomLetters) == CheckLetters(suffix.substr(0, kRandomLetters));
}
