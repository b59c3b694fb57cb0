/*
 * Lays out text and blends its glyphs into a pixel surface. The text is decoded from UTF-8 and
 * split into lines, and a pen walks each line, advancing by each glyph it blends. Horizontal
 * measures stay in 1/64 pixel and are rounded only where a whole pixel is needed, so that
 * fractions do not pile up along a line. Measuring and drawing take their glyphs from the same
 * font of the desktop, so that widths and positions agree.
 */
#include "toolkit/linux/text.h"

#include <algorithm>
#include <vector>

#include "toolkit/linux/desktop.h"

namespace tk::os {

namespace {

// In 1/64 pixel. A character without a glyph counts as 0 wide, which matches drawText, where it is
// skipped without moving the pen.
int advance26(GlyphFont& font, char32_t c) {
  const Glyph* g = font.glyph(c);
  return g == nullptr ? 0 : g->advance26;
}

int width26(GlyphFont& font, const std::u32string& line) {
  int width = 0;
  for (char32_t c : line) width += advance26(font, c);
  return width;
}

// A line may break after a blank, and between two characters where either is wider than Latin
// script (kana and kanji take breaks anywhere, as DrawText breaks them).
bool breaksBefore(const std::u32string& text, std::size_t i) {
  if (i == 0) return false;
  return text[i - 1] == U' ' || text[i - 1] >= 0x2E80 || text[i] >= 0x2E80;
}

void trimBlanks(std::u32string& line) {
  while (!line.empty() && line.back() == U' ') line.pop_back();
}

// The lines of the text in a box `width` pixels wide: at its line ends, and at word breaks
// wherever a line would grow wider than the box; a word wider than the box breaks where it must.
std::vector<std::u32string> wrap(GlyphFont& font, const std::u32string& text, int width) {
  std::vector<std::u32string> lines;
  const int limit26 = width * 64;
  std::size_t start = 0;
  // With <= rather than <, an empty text still gives one empty line, and so does the end of a text
  // after its last line end.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
    std::size_t from = 0;
    do {
      int used = 0;
      std::size_t lastBreak = std::u32string::npos;
      std::size_t i = from;
      for (; i < paragraph.size(); ++i) {
        // Noted before the width test, so that a break just before the character that overflows
        // counts too.
        if (breaksBefore(paragraph, i) && i > from) lastBreak = i;
        const int next = used + advance26(font, paragraph[i]);
        // The first character is taken whatever its width, so that each pass moves on even in a
        // box of width 0. Blanks may overrun the box, as trimBlanks drops them from the line's
        // end.
        if (next > limit26 && i > from && paragraph[i] != U' ') break;
        used = next;
      }
      std::size_t cut = i;
      // With characters 10 pixels wide, "ab cd" in 45 pixels overflows at d (i = 4) and is cut at
      // lastBreak = 3, giving "ab" and "cd". Text that fits to its end ignores lastBreak.
      if (i < paragraph.size() && lastBreak != std::u32string::npos) cut = lastBreak;
      std::u32string line = paragraph.substr(from, cut - from);
      trimBlanks(line);
      lines.push_back(std::move(line));
      from = cut;
      while (from < paragraph.size() && paragraph[from] == U' ') ++from;  // after a break
    } while (from < paragraph.size());
    start = end + 1;
  }
  return lines;
}

void blendGlyph(const standin::Surface& s, const Glyph& g, int penX, int baseline,
                std::uint32_t colour, const RECT& limit) {
  // Clamping to the surface here keeps the pixel index below within the buffer.
  const RECT area = standin::intersection(limit, {0, 0, s.width, s.height});
  for (int row = 0; row < g.rows; ++row) {
    const int y = baseline - g.top + row;
    if (y < area.top || y >= area.bottom) continue;
    for (int col = 0; col < g.width; ++col) {
      const int x = penX + g.left + col;
      if (x < area.left || x >= area.right) continue;
      const unsigned cover = g.coverage[static_cast<std::size_t>(row) * g.width + col];
      if (cover == 0 || (s.clip != nullptr && !s.clip->contains(x, y))) continue;
      std::uint32_t& pixel = (*s.pixels)[static_cast<std::size_t>(y) * s.width + x];
      std::uint32_t mixed = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned under = (pixel >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
        // Adding 127 rounds to nearest: white over black at cover 128 gives (255 * 128 + 127) /
        // 255 = 128. Full cover gives the colour exactly, and the pixel's top byte ends as 0.
        mixed |= ((over * cover + under * (255 - cover) + 127) / 255) << shift;
      }
      pixel = mixed;
    }
  }
}

}  // namespace

int textWidth(const std::string& utf8, const Font& font) {
  return (width26(desktop().font(font), standin::decodeUtf8(utf8)) + 32) / 64;
}

int lineHeight(const Font& font) {
  return desktop().font(font).height();
}

void drawText(const standin::Surface& surface, const std::string& utf8, const RECT& box,
              const Font& font, std::uint32_t colour, TextPlacement placement, const RECT& limit) {
  GlyphFont& loaded = desktop().font(font);
  const int boxWidth = box.right - box.left;
  const std::vector<std::u32string> lines = placement == TextPlacement::Middle
                                                ? std::vector{standin::decodeUtf8(utf8)}
                                                : wrap(loaded, standin::decodeUtf8(utf8), boxWidth);
  const RECT cut = standin::intersection(box, limit);
  const int height = loaded.height();
  int top = box.top;
  if (placement == TextPlacement::Middle) top += (box.bottom - box.top - height) / 2;
  for (const std::u32string& line : lines) {
    if (top >= cut.bottom) break;
    int pen26 = box.left * 64;
    // Negative when the line is wider than the box: it then overhangs on both sides and is cut
    // there.
    if (placement != TextPlacement::TopLeft) pen26 += (boxWidth * 64 - width26(loaded, line)) / 2;
    for (char32_t c : line) {
      const Glyph* g = loaded.glyph(c);
      if (g == nullptr) continue;
      blendGlyph(surface, *g, (pen26 + 32) / 64, top + loaded.ascent(), colour, cut);
      pen26 += g->advance26;
    }
    top += height;
  }
}

}  // namespace tk::os
