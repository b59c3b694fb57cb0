/*
 * Turns text into the positions of fixed-size blocks inside a box, without keeping any state.
 * layoutText converts the box width into a number of character cells, has wrap break the decoded
 * text into lines of at most that many, then measures and places the lines.
 */
#include "toolkit/headless/glyphs.h"

#include <algorithm>

namespace hl::detail {

namespace {

constexpr char32_t kBlank = U' ';

bool isBlank(char32_t c) {
  return c == U' ' || c == U'\u3000' || c == U'\t';
}

// With 4 cells, "ab cdefgh" becomes "ab", "cdef", "gh": a word that does not fit moves to a new
// line and is cut only if too long for an empty one. Runs of blanks shrink to one space. maxCells
// must be at least 1, or the cutting would never end.
std::vector<std::u32string> wrap(const std::u32string& text, std::size_t maxCells) {
  std::vector<std::u32string> lines(1);
  std::u32string word;
  auto place = [&] {
    while (!word.empty()) {
      std::u32string& line = lines.back();
      const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (needed <= maxCells) {
        if (!line.empty()) line.push_back(kBlank);
        line += word;
        word.clear();
      } else if (line.empty()) {
        line = word.substr(0, maxCells);
        word.erase(0, maxCells);
        lines.emplace_back();
      } else {
        lines.emplace_back();
      }
    }
  };
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      place();
      lines.emplace_back();
    } else if (isBlank(c)) {
      place();
    } else {
      word.push_back(c);
    }
  }
  place();
  // A final newline adds no line, but empty text keeps its single empty one.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

std::vector<POINT> layoutText(const std::string& utf8, const RECT& box, TextPlacement placement) {
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  // One pixel stays free on each side, and the last cell needs no gap: a width of 25 gives 24 / 6
  // = 4 cells.
  const auto maxCells = static_cast<std::size_t>(std::max(1, (boxWidth - 2 + 1) / kGlyphAdvance));
  const std::vector<std::u32string> lines = wrap(standin::decodeUtf8(utf8), maxCells);

  const int textHeight =
      static_cast<int>(lines.size()) * kLineAdvance - (kLineAdvance - kGlyphHeight);
  int y = placement == TextPlacement::Middle ? box.top + (boxHeight - textHeight) / 2 : box.top + 1;
  std::vector<POINT> blocks;
  for (const std::u32string& line : lines) {
    const int lineWidth = static_cast<int>(line.size()) * kGlyphAdvance - 1;
    int x =
        placement == TextPlacement::TopLeft ? box.left + 1 : box.left + (boxWidth - lineWidth) / 2;
    for (char32_t c : line) {
      if (!isBlank(c)) blocks.push_back({x, y});
      x += kGlyphAdvance;
    }
    y += kLineAdvance;
  }
  return blocks;
}

}  // namespace hl::detail
