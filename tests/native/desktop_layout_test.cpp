// Where the native program stands on a desktop of monitors and panels.
#include "toolkit/x11/desktop_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rect_text.h"

namespace {

using tk::x11::Edge;
using tk::x11::Monitor;
using tk::x11::Reservation;

struct PrimaryCase {
  const char* name;
  std::vector<Monitor> monitors;
  RECT expected;
};

// The flag decides before the order, and the order before the position: with no primary flagged,
// the monitor listed first wins even though it starts at x 1024. A primary of no size is passed
// over for the next usable monitor, and an empty list falls back to the whole screen.
TEST(DesktopLayout, TheGameStandsOnThePrimaryMonitorOrTheFirst) {
  const RECT screen{0, 0, 2048, 768};
  const PrimaryCase cases[] = {
      {"primary second",
       {{{0, 0, 1024, 768}, false}, {{1024, 0, 2048, 768}, true}},
       {1024, 0, 2048, 768}},
      {"primary first",
       {{{0, 0, 1024, 768}, true}, {{1024, 0, 2048, 768}, false}},
       {0, 0, 1024, 768}},
      {"no primary",
       {{{1024, 0, 2048, 768}, false}, {{0, 0, 1024, 768}, false}},
       {1024, 0, 2048, 768}},
      {"an empty primary", {{{0, 0, 0, 0}, true}, {{0, 0, 1024, 768}, false}}, {0, 0, 1024, 768}},
      {"no monitors", {}, screen},
  };
  for (const PrimaryCase& c : cases)
    EXPECT_EQ(rectText(tk::x11::primaryMonitor(c.monitors, screen)), rectText(c.expected))
        << c.name;
}

TEST(DesktopLayout, PartialStrutsReserveTheirSpansAtTheScreensEdges) {
  // The screen is the box around both monitors, so its bottom, 1024, lies below that of the
  // monitor 768 high. Struts are counted from this box and not from a monitor's own edge.
  const RECT screen{0, 0, 2304, 1024};
  // Left 30 over rows 0..767, right 20 over rows 100..199, top 25 over columns 1024..2303, bottom
  // 282 (a panel at the bottom of a monitor 768 high) over columns 0..1023.
  const long values[12] = {30, 20, 25, 282, 0, 767, 100, 199, 1024, 2303, 0, 1023};
  const std::vector<Reservation> got = tk::x11::partialStrutReservations(values, screen);
  // Stops here on a wrong count, as the lines below index four entries. They come in the order of
  // the values: left, right, top, bottom.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].edge, Edge::Left);
  // A strut's span includes its last row while a RECT's bottom is exclusive, so rows 0..767 end at
  // 768.
  EXPECT_EQ(rectText(got[0].rect), rectText({0, 0, 30, 768}));
  EXPECT_EQ(got[1].edge, Edge::Right);
  EXPECT_EQ(rectText(got[1].rect), rectText({2284, 100, 2304, 200}));
  EXPECT_EQ(got[2].edge, Edge::Top);
  EXPECT_EQ(rectText(got[2].rect), rectText({1024, 0, 2304, 25}));
  EXPECT_EQ(got[3].edge, Edge::Bottom);
  // 1024 - 282 = 742, the top of a panel 26 high on the shorter monitor. The strip still runs down
  // to the screen's bottom, through the rows below that monitor.
  EXPECT_EQ(rectText(got[3].rect), rectText({0, 742, 1024, 1024}));
  const long none[12] = {};
  EXPECT_TRUE(tk::x11::partialStrutReservations(none, screen).empty());
}

TEST(DesktopLayout, PlainStrutsReserveThePanelsOwnRectangle) {
  // IceWM's taskbar on a monitor 768 high beside a taller one: 26 counted from its monitor.
  const long values[4] = {0, 0, 0, 26};
  // The panel's window is 768 - 742 = 26 high, just what the strut says. Counted from the bottom
  // of a taller screen, 26 would miss it, so the strut only picks the edge and the window gives
  // the rectangle.
  const RECT taskbar{0, 742, 1024, 768};
  const std::vector<Reservation> got = tk::x11::plainStrutReservations(values, taskbar);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].edge, Edge::Bottom);
  EXPECT_EQ(rectText(got[0].rect), rectText(taskbar));
  // Without a rectangle for the panel there is nothing to reserve, even though the strut is not
  // zero.
  EXPECT_TRUE(tk::x11::plainStrutReservations(values, RECT{}).empty());
}

struct ShownPanelCase {
  const char* name;
  Reservation reservation;
  RECT shown;
  RECT expected;
};

// What a panel shows can only widen its strip, by moving the side that faces the desktop; the side
// at the screen's edge stays. At the bottom the top moves from 734 to 726, but a panel shown from
// 740 leaves it at 734. A shape that shares no pixel with the strip, beside it or ending at 700
// above it, changes nothing.
TEST(DesktopLayout, AReservationReachesAsFarAsItsPanelShows) {
  // A floating panel of 34 pixels, 8 above the bottom of a 1024x768 screen, reserving 34: its
  // window (0,718)-(1024,768) is shaped to the rows from 726 down.
  const Reservation bottom{Edge::Bottom, {0, 734, 1024, 768}};
  const ShownPanelCase cases[] = {
      {"a floating panel at the bottom", bottom, {0, 726, 1024, 768}, {0, 726, 1024, 768}},
      {"the panel no longer floating", bottom, {0, 734, 1024, 768}, {0, 734, 1024, 768}},
      {"a panel shown within its strip", bottom, {0, 740, 1024, 768}, {0, 734, 1024, 768}},
      {"a shape beside the strip", bottom, {1024, 600, 2048, 768}, {0, 734, 1024, 768}},
      {"a shape wholly above the strip", bottom, {0, 600, 1024, 700}, {0, 734, 1024, 768}},
      {"a floating panel at the top",
       {Edge::Top, {0, 0, 1024, 34}},
       {0, 0, 1024, 42},
       {0, 0, 1024, 42}},
      {"a floating panel at the left",
       {Edge::Left, {0, 0, 40, 768}},
       {0, 0, 48, 768},
       {0, 0, 48, 768}},
      {"a floating panel at the right",
       {Edge::Right, {984, 0, 1024, 768}},
       {976, 0, 1024, 768},
       {976, 0, 1024, 768}},
  };
  for (const ShownPanelCase& c : cases) {
    const std::vector<Reservation> got = tk::x11::reachingShownPanel({c.reservation}, c.shown);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].edge, c.reservation.edge) << c.name;
    EXPECT_EQ(rectText(got[0].rect), rectText(c.expected)) << c.name;
  }
}

struct StandingCase {
  const char* name;
  RECT monitor;
  std::vector<Reservation> reservations;
  // Empty when no work area is known, which differs from one that is known but unusable.
  std::optional<RECT> netWorkArea;
  RECT expected;
};

// Panels come first: each one that meets the monitor pushes in its own edge, and the work area
// counts only when there is none. An area that would leave nothing of the monitor is dropped for
// the whole monitor.
TEST(DesktopLayout, TheStandingAreaIsTheMonitorLessItsPanels) {
  const RECT screen{0, 0, 2304, 1024};
  // The left monitor is 768 high and stands at the bottom of the screen, so it starts at row 256;
  // the right one fills the full height.
  const RECT right{1024, 0, 2304, 1024}, left{0, 256, 1024, 1024};
  const Reservation taskbarOnRight{Edge::Bottom, {1024, 998, 2304, 1024}};
  // The work area covers all monitors at once, so only its overlap with this one counts: {0, 0,
  // 2304, 990} gives {1024, 0, 2304, 990}. One ending at x 1000 has no overlap with a monitor
  // starting at 1024. One reaching past the screen's left or right side is ignored whole, since
  // its bottom of 992 would otherwise cut rows off.
  const StandingCase cases[] = {
      {"a taskbar on the monitor",
       right,
       {taskbarOnRight},
       RECT{0, 0, 2304, 1254},
       {1024, 0, 2304, 998}},
      {"a taskbar on another monitor", left, {taskbarOnRight}, std::nullopt, left},
      {"panels at two edges",
       right,
       {taskbarOnRight, {Edge::Top, {1024, 0, 2304, 30}}},
       std::nullopt,
       {1024, 30, 2304, 998}},
      {"a left and a right panel",
       right,
       {{Edge::Left, {1024, 0, 1074, 1024}}, {Edge::Right, {2254, 0, 2304, 1024}}},
       std::nullopt,
       {1074, 0, 2254, 1024}},
      {"a strip across both monitors' bottom",
       right,
       {{Edge::Bottom, {0, 990, 2304, 1024}}},
       std::nullopt,
       {1024, 0, 2304, 990}},
      {"a panel covering the whole monitor",
       right,
       {{Edge::Bottom, {1024, 0, 2304, 1024}}},
       std::nullopt,
       right},
      {"no panel: the work area", right, {}, RECT{0, 0, 2304, 990}, {1024, 0, 2304, 990}},
      {"no panel: a work area taller than the screen", right, {}, RECT{0, 0, 2304, 1254}, right},
      {"no panel: a work area off the monitor", right, {}, RECT{0, 0, 1000, 1000}, right},
      // Left over from a wider screen of other rows: it runs past this screen's right edge,
      // and its bottom would hold the game 32 rows above the monitor's.
      {"no panel: a work area left over from a wider screen",
       right,
       {},
       RECT{0, 0, 2560, 992},
       right},
      {"no panel: a work area left over from a screen further left",
       right,
       {},
       RECT{-1024, 0, 2304, 992},
       right},
      {"nothing known", right, {}, std::nullopt, right},
  };
  for (const StandingCase& c : cases)
    EXPECT_EQ(rectText(tk::x11::standingArea(c.monitor, screen, c.reservations, c.netWorkArea)),
              rectText(c.expected))
        << c.name;
}

}  // namespace
