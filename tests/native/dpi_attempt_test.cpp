// Every dpi plays the attempt of 96 dpi: the same gauge swing, the same hop and slide tick by
// tick in screen pixels, the same points. Where a pixel is not a whole number of twips (168 and
// 192 dpi) this is where a game that stepped and compared twips would drift and never land.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// What the player sees after one tick: the jumper's window, the gauge, the bubble's text; and
// what the rules carry on with.
struct Seen {
  std::string mode;
  int x = 0, y = 0, width = 0, height = 0;
  int gauge = 0;
  int budget = 0, points = 0, interval = 0;
  std::string text;
  bool operator==(const Seen&) const = default;
};

std::string Describe(const Seen& seen) {
  std::ostringstream out;
  out << seen.mode << ", jumper " << seen.width << "x" << seen.height << " at " << seen.x << ","
      << seen.y << ", gauge " << seen.gauge << ", budget " << seen.budget << ", points "
      << seen.points << ", interval " << seen.interval << ", text \"" << seen.text << "\"";
  return out.str();
}

const int kDpis[] = {120, 144, 168, 192, 216, 240, 288};

// An even and an odd ground line: 7.5 twips to the pixel puts every odd one between two twips.
const RECT kWorkAreas[] = {{0, 0, 1024, 740}, {0, 0, 1024, 741}};

struct Attempt {
  int gauge, r;
};

class DpiTest : public GameTest {
 protected:
  static Seen Look() {
    const auto jumper = *hl::window("FrmBase");
    return {Mode,
            jumper.x,
            jumper.y,
            jumper.width,
            jumper.height,
            gaugePixels(),
            FrmBase->Budget,
            FrmBase->Points,
            FrmBase->Timer1.interval(),
            FrmMbox->Label1.caption()};
  }

  // One attempt from start-up to its points, every tick looked at.
  std::vector<Seen> play(int dpi, const RECT& workArea, const Attempt& attempt) {
    resetDesktop({.dpi = dpi, .workArea = workArea});
    startGame();
    nextBoardOffset(attempt.r);
    launchWithGauge(attempt.gauge);
    std::vector<Seen> seen{Look()};
    while (Mode != "wait0" && !HasFatalFailure() && seen.size() < 5000) {
      tick();
      seen.push_back(Look());
    }
    return seen;
  }

  // The gauge's widths, tick by tick, from the first press on.
  std::vector<int> swing(int dpi) {
    resetDesktop({.dpi = dpi});
    startGame();
    return gaugeSwing(200);
  }
};

TEST_F(DpiTest, TheGaugeSwingsAsAtNinetySixDpi) {
  const std::vector<int> expected = swing(96);
  ASSERT_EQ(std::vector<int>(expected.begin(), expected.begin() + 4),
            (std::vector<int>{50, 49, 48, 47}));
  for (const int dpi : kDpis) {
    const std::vector<int> widths = swing(dpi);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (widths[i] != expected[i]) {
        ADD_FAILURE() << dpi << " dpi, gauge tick " << i + 1 << ": " << widths[i] << " pixels, "
                      << expected[i] << " at 96 dpi";
        break;
      }
    }
  }
}

TEST_F(DpiTest, EveryAttemptPlaysAsAtNinetySixDpi) {
  // Every gauge on a far board (stands and walks) and on a near one (slides off and falls).
  std::vector<Attempt> attempts;
  for (int gauge = 1; gauge <= 50; ++gauge) attempts.push_back({gauge, gauge % 2 ? 119 : 0});
  for (const RECT& workArea : kWorkAreas) {
    for (const Attempt& attempt : attempts) {
      const std::string row = "gauge " + std::to_string(attempt.gauge) + ", r " +
                              std::to_string(attempt.r) + ", ground " +
                              std::to_string(workArea.bottom);
      const std::vector<Seen> expected = play(96, workArea, attempt);
      ASSERT_FALSE(HasFatalFailure()) << row;
      ASSERT_EQ(expected.back().mode, "wait0") << row;
      for (const int dpi : kDpis) {
        const std::vector<Seen> seen = play(dpi, workArea, attempt);
        ASSERT_FALSE(HasFatalFailure()) << row << " at " << dpi << " dpi";
        std::size_t i = 0;
        while (i < seen.size() && i < expected.size() && seen[i] == expected[i]) ++i;
        if (i < seen.size() || i < expected.size()) {
          ADD_FAILURE() << row << " at " << dpi << " dpi, tick " << i << " of " << expected.size()
                        << ": " << (i < seen.size() ? Describe(seen[i]) : "the attempt was over")
                        << "; at 96 dpi "
                        << (i < expected.size() ? Describe(expected[i]) : "it was over");
        }
      }
    }
  }
}

}  // namespace
