#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "game_fixture.h"
#include "sprite_pictures.h"

namespace {

using Attempts = GameTest;

struct Played {
  bool missed = false;
  int slideEnd = 0;  // the jumper's left edge where the slide ended, pixels
  int walkSteps = 0;
  int fallTicks = 0;
  int intervalAfterSlide = 0;
  int walkInterval = 0;
  int points = 0;
  std::string bubble;
};

class AttemptTest : public GameTest {
 protected:
  // Plays one attempt from "wait0" with the board at 180 + r and the gauge stopped at n.
  Played play(int n, int r) {
    Played played;
    nextBoardOffset(r);
    launchWithGauge(n);
    EXPECT_EQ(px(frmPow->left()), 180 + r);
    // The board as the player sees it: its picture's width, standing 2 pixels into the taskbar.
    const auto board = *hl::window("frmPow");
    EXPECT_EQ(board.width, 150);
    EXPECT_EQ(board.y + board.height, ground() + 2);
    tickUntilMode("play");
    while (Mode == "play") tick();
    played.missed = Mode == "miss";
    played.slideEnd = jumperLeft();
    played.intervalAfterSlide = FrmBase->Timer1.interval();
    while (Mode == "miss") {
      tick();
      ++played.fallTicks;
    }
    if (Mode == "stop") {
      tick();
      EXPECT_EQ(Mode, "walk");
      EXPECT_EQ(FrmBase->Points, 100);
      played.walkInterval = FrmBase->Timer1.interval();
      int left = jumperLeft();
      while (Mode == "walk") {
        tick();
        if (jumperLeft() != left) ++played.walkSteps;
        left = jumperLeft();
      }
    }
    EXPECT_EQ(Mode, "end");
    tick();
    played.points = FrmBase->Points;
    played.bubble = FrmMbox->Label1.caption();
    return played;
  }
};

struct WorkedAttempt {
  int gauge, r;
  bool missed;
  int slideEnd, walkSteps, points;
};

const WorkedAttempt kWorkedAttempts[] = {
    {1, 0, false, 251, 27, 46},
    {11, 0, false, 301, 2, 96},
    {12, 0, false, 306, 0, 100},
    {13, 0, true, 309, 0, 0},
    {1, 60, false, 251, 57, 0},
    {36, 119, false, 426, 0, 100},
    {37, 119, true, 428, 0, 0},
    // The tick that uses up the budget also carries the jumper past the miss line (310): a miss.
    {13, 2, true, 311, 0, 0},
};

// The same attempts in pixels on every screen: at 120 dpi the walk still ends at the board's
// visible end, and above a taskbar at the top the game stands on the screen's bottom.
struct Screen {
  const char* name;
  int dpi;
  RECT workArea;
};

const Screen kScreens[] = {{"96 dpi, taskbar at the bottom", 96, {0, 0, 1024, 740}},
                           {"120 dpi, taskbar at the top", 120, {0, 26, 1024, 768}},
                           {"120 dpi, taskbar at the bottom", 120, {0, 0, 1024, 740}}};

TEST_F(AttemptTest, WorkedAttemptsEndAsTheTableSays) {
  for (const Screen& screen : kScreens) {
    for (const WorkedAttempt& worked : kWorkedAttempts) {
      SCOPED_TRACE(std::string(screen.name) + ": gauge " + std::to_string(worked.gauge) + ", r " +
                   std::to_string(worked.r));
      resetDesktop({.dpi = screen.dpi, .workArea = screen.workArea});
      startGame();
      const Played played = play(worked.gauge, worked.r);
      EXPECT_EQ(played.missed, worked.missed);
      EXPECT_EQ(played.slideEnd, worked.slideEnd);
      EXPECT_EQ(played.walkSteps, worked.walkSteps);
      EXPECT_EQ(played.points, worked.points);
      EXPECT_EQ(played.bubble, " " + std::to_string(worked.points) + " Point");
      EXPECT_EQ(FrmBase->Total, worked.points);
      EXPECT_EQ(FrmBase->Attempt, 2);
      EXPECT_EQ(Mode, "wait0");
      EXPECT_TRUE(FrmMbox->Label2.visible());
      EXPECT_EQ(FrmBase->Timer1.interval(), 10);
      const auto jumper = *hl::window("FrmBase");
      if (worked.missed) {
        EXPECT_EQ(played.fallTicks, 17);
        // Sunk behind the taskbar in the sliding pose, 17 pixels down.
        EXPECT_EQ(jumperBottom(), ground() + 17);
        EXPECT_EQ(jumper.width, 41);
      } else {
        // A stopped slide had HopUnit slow-down ticks of 5 ms each; the walk runs at 100 ms.
        EXPECT_EQ(played.intervalAfterSlide, 10 + 5 * FrmBase->HopUnit);
        EXPECT_EQ(played.walkInterval, 100);
        EXPECT_EQ(jumperBottom(), ground());
        EXPECT_EQ(jumper.y + jumper.height, ground());
        EXPECT_TRUE(ShowsSprite(*FrmBase, 8));  // the final pose
      }
      EXPECT_EQ(hl::liveRegions(), 0);
      EXPECT_EQ(hl::regionMisuse(), 0);
    }
  }
}

struct Stand {
  int distance;  // from the landing board's left edge to where the slide ended, pixels
  int gauge, r;
  int walkSteps, points;
};

// The walk goes on while the jumper is at or before 124 pixels right of the board's left edge.
const Stand kStandsAtTheWalkLimit[] = {
    {122, 12, 4, 2, 96},  {123, 12, 3, 1, 98},  {124, 12, 2, 1, 98}, {125, 12, 1, 0, 100},
    {126, 12, 0, 0, 100}, {124, 20, 42, 1, 98}, {122, 13, 9, 2, 96},
};

TEST_F(AttemptTest, StandsAtTheWalkLimitWalkUpToItAndEndInTheFinalPose) {
  for (const Stand& stand : kStandsAtTheWalkLimit) {
    SCOPED_TRACE("stand " + std::to_string(stand.distance) + " pixels into the board (gauge " +
                 std::to_string(stand.gauge) + ", r " + std::to_string(stand.r) + ")");
    resetDesktop();
    startGame();
    const Played played = play(stand.gauge, stand.r);
    ASSERT_FALSE(played.missed);
    ASSERT_EQ(played.slideEnd - px(frmPow->left()), stand.distance);
    EXPECT_EQ(played.walkSteps, stand.walkSteps);
    EXPECT_EQ(played.points, stand.points);
    EXPECT_EQ(played.bubble, " " + std::to_string(stand.points) + " Point");
    EXPECT_EQ(jumperLeft(), played.slideEnd + 2 * stand.walkSteps);
    EXPECT_EQ(jumperBottom(), kGround);
    EXPECT_TRUE(ShowsSprite(*FrmBase, 8));
  }
}

TEST_F(AttemptTest, WalkShowsTheFramesInTurnAtAHundredMilliseconds) {
  startGame();
  nextBoardOffset(0);
  launchWithGauge(11);
  tickUntilMode("stop");
  const std::int64_t before = hl::now();
  tick();  // stands still for a second
  EXPECT_GE(hl::now() - before, 1000);
  EXPECT_EQ(FrmBase->WalkFrame, 4);
  std::vector<int> frames;
  std::vector<std::int64_t> times;
  while (Mode == "walk") {
    tick();
    frames.push_back(FrmBase->WalkFrame);
    times.push_back(hl::now());
  }
  EXPECT_EQ(frames, (std::vector<int>{5, 6, 7}));  // two steps, then the final pose
  EXPECT_EQ(times[1] - times[0], 100);
  EXPECT_EQ(times[2] - times[1], 100);
}

TEST_F(AttemptTest, MissInTheSlowDownResetsTheIntervalAtTheEnd) {
  startGame();
  nextBoardOffset(0);
  launchWithGauge(13);
  tickUntilMode("miss");
  EXPECT_GT(FrmBase->Timer1.interval(), 10);
  EXPECT_EQ(FrmBase->Budget, 32);
  tickUntilMode("end");
  tick();
  EXPECT_EQ(FrmBase->Timer1.interval(), 10);
}

TEST_F(AttemptTest, JumperAndBoardStayWhereTheAttemptLeftThem) {
  startGame();
  play(11, 0);
  const int left = FrmBase->left(), top = FrmBase->top(), board = frmPow->left();
  hl::advance(500);
  EXPECT_EQ(FrmBase->left(), left);
  EXPECT_EQ(FrmBase->top(), top);
  EXPECT_EQ(frmPow->left(), board);
  EXPECT_EQ(FrmMbox->Label1.caption(), " 96 Point");
}

std::string profileText(const std::filesystem::path& dir) {
  std::ifstream in(dir / "PKTN.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The place of key HISCOREn as the file holds it, blanks kept.
std::string storedRecord(const std::filesystem::path& dir, int n) {
  const std::string text = profileText(dir);
  std::smatch match;
  const std::regex key("(^|\n)HISCORE" + std::to_string(n) + "=([^\r\n]*)");
  return std::regex_search(text, match, key) ? match[2].str() : std::string();
}

TEST_F(AttemptTest, AfterTheThirdAttemptTheTotalEntersTheHighScores) {
  hl::setNow({2026, 12, 20, 9, 5, 7});
  startGame();
  play(12, 0);  // 100
  play(11, 0);  // 96
  nextBoardOffset(0);
  launchWithGauge(1);  // 46 on the third attempt
  tickUntilMode("end");
  tick();
  EXPECT_EQ(FrmMbox->Label1.caption(), " 46 Point");
  EXPECT_EQ(Mode, "allend");
  EXPECT_FALSE(FrmMbox->Label2.visible());
  const std::int64_t before = hl::now();
  tick();
  EXPECT_GE(hl::now() - before, 2000);  // the points stay a second, the result another
  EXPECT_EQ(FrmMbox->Label1.caption(), " 1位 242 Point");
  EXPECT_TRUE(FrmMbox->Label2.visible());
  EXPECT_EQ(Mode, "wait0");
  EXPECT_EQ(FrmBase->Attempt, 1);
  EXPECT_EQ(FrmBase->Total, 0);
  const std::string record = storedRecord(dir_, 1);
  EXPECT_TRUE(std::regex_match(record, std::regex(" ?242,,2026/12/20 09:0[5-9]:[0-5][0-9]")))
      << record;
  EXPECT_EQ(storedRecord(dir_, 2), "");
}

TEST_F(AttemptTest, ATotalThatDoesNotEnterShowsAsTheSum) {
  {
    std::ofstream ini(dir_ / "PKTN.ini");
    ini << "[Data]\n";
    for (int n = 1; n <= 5; ++n) ini << "HISCORE" << n << "=300,,2020/01/01 00:00:00\n";
  }
  const std::string before = profileText(dir_);
  startGame();
  for (int attempt = 0; attempt < 3; ++attempt) play(13, 0);
  tick();
  EXPECT_EQ(FrmMbox->Label1.caption(), "合計 0 Point");
  EXPECT_EQ(profileText(dir_), before);
}

TEST_F(AttemptTest, ThreeGamesInARowKeepTheBestTotalsInOrder) {
  startGame();
  const int gauges[3][3] = {{12, 11, 13}, {12, 12, 12}, {1, 13, 11}};  // 196, 300, 142
  for (const auto& game : gauges) {
    for (int n : game) play(n, 0);
    tick();
    ASSERT_EQ(Mode, "wait0");
  }
  auto scoreOf = [&](int n) {
    const std::string record = storedRecord(dir_, n);
    return record.substr(0, record.find(','));
  };
  EXPECT_EQ(std::stoi(scoreOf(1)), 300);
  EXPECT_EQ(std::stoi(scoreOf(2)), 196);
  EXPECT_EQ(std::stoi(scoreOf(3)), 142);
  EXPECT_EQ(storedRecord(dir_, 4), "");
  EXPECT_EQ(storedRecord(dir_, 5), "");
}

}  // namespace
