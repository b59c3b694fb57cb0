// Arbitrary bytes as the profile file: the captions and an entry must neither fail nor break
// their promises, whatever a hand-edited or damaged file holds.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "score/high_scores.h"
#include "score/hiscore_caption.h"
#include "score/score_record.h"
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace {

// Each run resets the headless world, stores the input bytes as the profile file, checks the
// captions, tries one entry and checks the captions again, so the second pass reads whatever the
// entry left. A false condition calls abort, which the fuzzer reports as a crash.
void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsValidUtf8(const std::string& text) {
  std::mbstate_t state{};
  const char* source = text.c_str();
  // With no destination this only measures the text, and it returns -1 at an invalid sequence. It
  // decodes by LC_CTYPE, so the UTF-8 locale must be set first.
  return std::mbsrtowcs(nullptr, &source, 0, &state) != static_cast<std::size_t>(-1);
}

void CheckCaptions() {
  const DateTimeSeparators separators{tk::dateSeparator(), tk::timeSeparator()};
  for (int n = 1; n <= 5; ++n) Require(IsValidUtf8(HiScoreCaption(n, GetHiScore(n), separators)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static hl::ScratchDirectory dir;
  static const bool utf8Locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Require(utf8Locale);

  hl::detail::resetWorld();
  hl::setExecutable(dir.path(), "PKTN");
  const std::string file(reinterpret_cast<const char*>(data), size);
  dir.write("PKTN.ini", file);

  CheckCaptions();
  const int order = static_cast<int>(size % 3);
  const int place = EntryHiScore(" 150", "", order);
  Require(place >= 0 && place <= 5);
  // Place 0 means not entered, so the file must keep every byte.
  if (place == 0)
    Require(dir.read("PKTN.ini") == file);
  else
    Require(GetHiScore(place) == MakeRecord("150", "", tk::now(), {"/", ":"}));
  CheckCaptions();
  return 0;
}
