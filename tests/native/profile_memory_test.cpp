// A huge profile file costs the menu and the end of a game no more memory than its longest line:
// the file is read a line at a time, never whole. The heap's peak is counted by the sanitizer's
// allocation hooks, which the native tests' build has; a build without them skips the count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <string>

#include "score/high_scores.h"
#include "score/score_record.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*)) __attribute__((weak));
std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> peak{0};

// The heap is highest just after an allocation.
void Allocated(const volatile void*, std::size_t) {
  if (!counting) return;
  const auto now = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
  for (long long high = peak; now > high && !peak.compare_exchange_weak(high, now);) {
  }
}

void Freed(const volatile void*) {}

// The heap's highest growth, in bytes, while `run` ran; negative where it cannot be counted.
template <typename Run>
long long PeakGrowth(const Run& run) {
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                             __sanitizer_get_current_allocated_bytes &&
                             __sanitizer_install_malloc_and_free_hooks(Allocated, Freed) != 0;
  if (!hooked) return -1;
  const auto before = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
  peak = before;
  counting = true;
  run();
  counting = false;
  return peak - before;
}

constexpr long long kMegabyte = 1 << 20;

struct HugeFile {
  const char* name;
  std::string (*make)();
  int place;              // the new total's place
  long long longestLine;  // bytes
};

std::string Records() {
  std::string list = "[Data]\r\n";
  for (int n = 1; n <= 5; ++n)
    list += "HISCORE" + std::to_string(n) + "=" + std::to_string(300 - 20 * n) + ",,x\r\n";
  return list;
}

std::string Junk() {
  std::string junk;
  const std::string line = "junk" + std::string(96, 'j') + "\r\n";
  while (junk.size() < 24 * kMegabyte) junk += line;
  return junk;
}

const HugeFile kHugeFiles[] = {
    {"24 MB of short lines after the list", [] { return Records() + Junk(); }, 3, 100},
    {"24 MB of short lines before the list", [] { return "[Junk]\r\n" + Junk() + Records(); }, 3,
     100},
    {"one line of 16 MB in the list's section",
     [] { return Records() + "HISCORE9=" + std::string(16 * kMegabyte, '9') + "\r\n"; }, 3,
     16 * kMegabyte + 9},
};

TEST(ProfileMemory, AHugeFileCostsNoMoreThanItsLongestLine) {
  hl::ScratchDirectory dir;
  for (const HugeFile& huge : kHugeFiles) {
    SCOPED_TRACE(huge.name);
    hl::reset();
    hl::setExecutable(dir.path(), "PKTN");
    dir.write("PKTN.ini", huge.make());
    // A megabyte beside the line: the blocks read and written, the list, the test's own counting.
    const long long bound = huge.longestLine + kMegabyte;
    std::string places[5];
    std::string ninth;
    const long long reading = PeakGrowth([&] {
      for (int n = 1; n <= 5; ++n) places[n - 1] = GetHiScore(n);
      ninth = ReadIni("Data", "HISCORE9");  // the long line, where there is one
    });
    if (reading < 0) GTEST_SKIP() << "no allocation hooks in this build to count the heap with";
    EXPECT_LE(reading, bound) << "the menu's five reads";
    EXPECT_EQ(ScoreField(places[0]), "280");
    EXPECT_EQ(ScoreField(places[4]), "200");
    EXPECT_EQ(ninth, huge.longestLine > 100 ? std::string(510, '9') : "");
    int place = 0;
    const long long entry = PeakGrowth([&] { place = EntryHiScore(" 250", "", 0); });
    EXPECT_LE(entry, bound) << "the game's entry";
    EXPECT_EQ(place, huge.place);
    EXPECT_EQ(ScoreField(GetHiScore(3)), "250");
    EXPECT_EQ(ScoreField(GetHiScore(5)), "220");
  }
}

}  // namespace
