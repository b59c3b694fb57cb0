// A thousand whole games in a row on one desktop, played by presses on the bubble: the list in
// the file keeps the five best totals, and nothing the games made is left behind: no window,
// and no region but those the windows hold now.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "score/high_scores.h"
#include "score/score_record.h"
#include "toolkit/forms.h"

namespace {

constexpr int kGames = 1000;
const tk::DateTime kClockBase{2020, 1, 1, 0, 0, 0};

// Seconds from the local clock's base to a time of day on the calendar.
std::int64_t SecondsSinceBase(const tk::DateTime& at) {
  using namespace std::chrono;
  const auto seconds = [](const tk::DateTime& t) {
    return sys_days{year{t.year} / t.month / t.day} + hours{t.hour} + minutes{t.minute} +
           std::chrono::seconds{t.second};
  };
  return (seconds(at) - seconds(kClockBase)).count();
}

std::vector<std::string> LoadedNames() {
  std::vector<std::string> names;
  for (tk::Form* form : tk::loadedForms()) names.push_back(form->name());
  return names;
}

int ShapedWindows() {
  const std::vector<hl::WindowState> all = hl::windows();
  return static_cast<int>(
      std::count_if(all.begin(), all.end(), [](const hl::WindowState& w) { return w.hasRegion; }));
}

// What a game left in the list: its total, and the second of its entry on the local clock.
struct Entered {
  int total = 0;
  std::int64_t second = 0;
};

class SoakTest : public GameTest {
 protected:
  // Plays one attempt from "wait0": the landing board at 180 + r, the gauge stopped at n.
  int playAttempt(int n, int r) {
    nextBoardOffset(r);
    launchWithGauge(n);
    tickUntilMode("end");
    tick();
    return FrmBase->Points;
  }

  // The place the list should give a total, and the list afterwards: higher totals first, an
  // equal total below those already there, the sixth dropped.
  static int Enter(std::vector<Entered>& best, const Entered& game) {
    auto at = best.begin();
    while (at != best.end() && game.total <= at->total) ++at;
    const int place = static_cast<int>(at - best.begin()) + 1;
    if (place > 5) return 0;
    best.insert(at, game);
    if (best.size() > 5) best.pop_back();
    return place;
  }
};

TEST_F(SoakTest, AThousandGamesKeepTheFiveBestTotalsAndLeaveNothingBehind) {
  hl::setNow(kClockBase);
  // This seed leaves two equal totals among the final five.
  std::mt19937 random(1);
  // mt19937's numbers are the same in every library; its distributions are not.
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  startGame();
  const std::vector<std::string> windowsAtStart = LoadedNames();
  std::vector<Entered> best;
  for (int game = 0; game < kGames; ++game) {
    SCOPED_TRACE("game " + std::to_string(game + 1));
    int total = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int n = 1 + pick(50), r = pick(120);
      int points = 0;
      ASSERT_NO_FATAL_FAILURE(points = playAttempt(n, r));
      total += points;
    }
    ASSERT_EQ(Mode, "allend");
    // The entry is made after the points have stood for a second.
    const std::int64_t entryMs = *hl::nextTick(FrmBase->Timer1) + 1000;
    const int place = Enter(best, {total, entryMs / 1000});
    ASSERT_NO_FATAL_FAILURE(tick());
    ASSERT_EQ(Mode, "wait0");
    const std::string result =
        place > 0 ? " " + std::to_string(place) + "位 " + std::to_string(total) + " Point"
                  : "合計 " + std::to_string(total) + " Point";
    ASSERT_EQ(FrmMbox->Label1.caption(), result);
    ASSERT_EQ(hl::liveRegions(), 0);
    // Every walk step made new regions: only the one each shaped window holds now is kept.
    ASSERT_EQ(hl::keptRegions(), ShapedWindows());
    ASSERT_EQ(ShapedWindows(), 3);
  }

  ASSERT_EQ(best.size(), 5u);
  for (int n = 1; n <= 5; ++n) {
    const std::string record = GetHiScore(n);
    const Entered& expected = best[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(ScoreField(record), std::to_string(expected.total)) << "place " << n;
    const auto at = ReadRecordDateTime(DateTimeField(record), {"/", ":"});
    ASSERT_TRUE(at.has_value()) << "place " << n << ": " << record;
    EXPECT_EQ(SecondsSinceBase(*at), expected.second) << "place " << n << ": " << record;
  }
  // Five keys under one section, and no other line.
  std::ifstream in(dir_ / "PKTN.ini", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 6) << file;

  EXPECT_EQ(LoadedNames(), windowsAtStart);
  EXPECT_EQ(hl::windows().size(), windowsAtStart.size());
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

}  // namespace
