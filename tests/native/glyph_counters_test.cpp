// Every text the game shows, in the Linux program's own fonts and glyphs with the faces installed
// here: at each size the players have, no glyph has a counter filled in (the holes of 「回」,
// 「目」, "o"): each keeps as many as it has when drawn four times as large, where nothing fills
// them. (A small glyph may have more: the plain rasteriser closes a few junctions of diagonal
// strokes into pinholes, as in 「年」 at 12 pixels.)
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/linux/fonts.h"
#include "toolkit/linux/glyphs.h"
#include "toolkit/standins/text_layout.h"

// fontconfig holds the values of its patterns by offsets from the pattern, not by pointers, so
// the leak checker takes the fonts kept for the life of the process for lost.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// The ink of a glyph: a pixel at least half covered.
bool inked(const tk::os::Glyph& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.rows) return false;
  return g.coverage[static_cast<std::size_t>(y) * g.width + x] >= 96;
}

// The glyph's enclosed counters: the areas of background, joined side by side, that do not
// reach past the glyph's box (ink joins at corners too, so a diagonal stroke closes them), of
// at least `smallest` pixels.
int counters(const tk::os::Glyph& g, int smallest = 1) {
  const int w = g.width + 2, h = g.rows + 2;  // a background margin all round
  std::vector<int> area(static_cast<std::size_t>(w) * h, -1);
  const auto at = [&](int x, int y) -> int& { return area[static_cast<std::size_t>(y) * w + x]; };
  int areas = 0, large = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y) >= 0 || inked(g, x - 1, y - 1)) continue;
      const int id = areas++;
      stack.push_back({x, y});
      at(x, y) = id;
      int size = 0;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++size;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
          const int nx = px + step[0], ny = py + step[1];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          if (at(nx, ny) >= 0 || inked(g, nx - 1, ny - 1)) continue;
          at(nx, ny) = id;
          stack.push_back({nx, ny});
        }
      }
      if (id > 0 && size >= smallest) ++large;  // the first area is the margin's, outside
    }
  return large;
}

// The glyph as rows of text, for a failure to show: '#' ink, '+' some, '.' none.
std::string picture(const tk::os::Glyph& g) {
  std::string rows;
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const unsigned cover = g.coverage[static_cast<std::size_t>(y) * g.width + x];
      rows += cover >= 128 ? '#' : cover > 0 ? '+' : '.';
    }
    rows += '\n';
  }
  return rows;
}

// A glyph drawn by hand, as rows of '#' ink and '.' none.
tk::os::Glyph drawnGlyph(const std::vector<std::string>& rows) {
  tk::os::Glyph g;
  g.rows = static_cast<int>(rows.size());
  g.width = static_cast<int>(rows[0].size());
  for (const std::string& row : rows)
    for (char p : row) g.coverage.push_back(p == '#' ? 255 : 0);
  return g;
}

// A font as a form names it; plain literals, so that the table needs no constructor of its own.
struct NamedFont {
  const char* face = "";  // "": the toolkit's default
  float points = 9.0f;
  bool bold = false;
  int charset = 1;  // DEFAULT_CHARSET

  tk::Font font() const { return {face, points, bold, charset}; }
};

struct TextsInFont {
  const char* what;
  NamedFont named;
  std::vector<const char*> texts;
};

// The fonts the forms name, with the texts each shows.
const TextsInFont kTexts[] = {
    {"the bubble's text",
     {"ＭＳ Ｐ明朝", 9.75f, true, 128},
     {"ﾋﾟｺﾀﾝ", " 1 回目！", " 2 回目！", " 3 回目！", "ジャンプ！", " 100 Point", " 0 Point",
      "合計 256 Point", " 1位 300 Point", " 5位 789 Point"}},
    {"the bubble's prompt", {"Arial", 6.75f, false, 0}, {"Click!"}},
    {"the menu and its high-score list",
     {},  // the toolkit's default
     {"ハイスコア", "バージョン情報", "終了", "１位：2004年05月06日 12:34:56  スコア:  250 Points",
      "２位：2013年03月04日 07:08:09  スコア: 2345 Points", "３位：(なし)", "４位：(なし)",
      "５位：(なし)"}},
    {"the version dialog's title", {"ＭＳ Ｐ明朝", 9.0f, true, 128}, {"ぴこたん"}},
    {"the version dialog's version", {"Times New Roman", 9.75f, true, 0}, {"Version 1.0.0"}},
    {"the version dialog's notice and button", {}, {"タスクバーの上で遊んでね", "OK"}},
    {"the fatal messages",
     {},
     {"It failed in reading of region data.", "It failed in plastic surgery of a window."}},
};

struct Setting {
  int dpi, scale;
};
const Setting kSettings[] = {{96, 1}, {120, 1}, {144, 1}, {96, 2}};

int pixelsAt(float points, const Setting& s) {
  return s.scale * std::max(1, static_cast<int>(points * s.dpi / 72.0f + 0.5f));
}

TEST(GlyphCounters, EveryGlyphOfTheGamesTextsKeepsItsCountersAndAWholePixelAdvance) {
  for (const TextsInFont& t : kTexts) {
    const tk::Font font = t.named.font();
    const float points = font.face.empty() ? 9.0f : font.points;  // the default's size
    for (const Setting& s : kSettings) {
      const int pixels = pixelsAt(points, s);
      tk::os::LoadedFont& drawn = tk::os::loadFontAtPixels(font, pixels);
      tk::os::LoadedFont& large = tk::os::loadFontAtPixels(font, 4 * pixels);
      for (const char* text : t.texts)
        for (char32_t c : standin::decodeUtf8(text)) {
          if (c == U' ') continue;
          const tk::os::Glyph* small = drawn.glyph(c);
          const tk::os::Glyph* big = large.glyph(c);
          ASSERT_NE(small, nullptr) << t.what << ": no glyph for U+" << std::hex << +c;
          ASSERT_NE(big, nullptr) << t.what << ": no glyph for U+" << std::hex << +c;
          // Letters a fraction of a pixel apart, each pen rounded afresh, stand unevenly.
          EXPECT_EQ(small->advance26 % 64, 0)
              << t.what << " at " << pixels << " px: U+" << std::hex << +c
              << " advances by a fraction of a pixel, " << std::dec << small->advance26 << "/64";
          // A counter of the large glyph is one at least as large as a pixel of the small one;
          // smaller holes there are where its smoothed strokes cross.
          EXPECT_GE(counters(*small), counters(*big, 16))
              << t.what << " at " << s.dpi << " dpi, scale " << s.scale << " (" << pixels
              << " px): U+" << std::hex << +c << " of \"" << text << "\" drawn so:\n"
              << picture(*small) << "and so four times as large:\n"
              << picture(*big);
        }
    }
  }
}

// The rule the table above relies on, on glyphs drawn by hand.
TEST(GlyphCounters, CountersAreTheEnclosedAreasOfBackground) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int counters;
  };
  const Case cases[] = {
      {"a bar", {"###"}, 0},
      {"a ring", {"###", "#.#", "###"}, 1},
      {"a ring open at one side", {"###", "#..", "###"}, 0},
      {"two rooms", {"#####", "#.#.#", "#####"}, 2},
      {"a ring closed at its corners", {".#.", "#.#", ".#."}, 1},
      {"a filled block", {"###", "###", "###"}, 0},
  };
  // Holes smaller than asked for are left out.
  const tk::os::Glyph pinholes = drawnGlyph({"#####", "#.#.#", "#.###", "#####"});
  EXPECT_EQ(counters(pinholes), 2);
  EXPECT_EQ(counters(pinholes, 2), 1);
  for (const Case& c : cases) EXPECT_EQ(counters(drawnGlyph(c.rows)), c.counters) << c.name;
}

// The bold's second stroke on plain glyphs drawn by hand: it leaves a gap of one pixel between
// strokes open, and fills a pixel dropped from a hairline, whatever the rasteriser left out.
TEST(GlyphCounters, TheBoldsSecondStrokeFillsANotchInAHairlineButNoGapBetweenStrokes) {
  struct Case {
    const char* name;
    bool plain;
    std::vector<std::string> rows, bold;
  };
  const Case cases[] = {
      {"a \"9\" with a notch in its top",
       true,
       {".#.##.", "#...#.", "#....#", ".####."},
       {".#####.", "##..##.", "##...##", ".#####."}},
      {"two walls", true, {"#.#", "#.#", "#.#"}, {"#.##", "#.##", "#.##"}},
      {"a ring", true, {".#.", "#.#", ".#."}, {".##.", "#.##", ".##."}},
      {"the feet of an \"n\"", true, {".#.#.", ".#.#.", "##.##"}, {".#.##.", ".#.##.", "##.###"}},
      // Smoothed, a pixel is ink only where more than half covered, and such a notch is a gap.
      {"a smoothed bar with a gap", false, {"#.##"}, {"#.###"}},
  };
  for (const Case& c : cases) {
    tk::os::Glyph g = drawnGlyph(c.rows);
    EXPECT_EQ(tk::os::overstrike(g, c.plain, 13), 1) << c.name;
    std::string expected;
    for (const std::string& row : c.bold) expected += row + '\n';
    EXPECT_EQ(picture(g), expected) << c.name;
  }
}

}  // namespace
