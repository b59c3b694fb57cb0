#include "toolkit/linux/glyphs.h"

#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tk::os {

namespace {

// Windows smooths a face only at the sizes its font asks for in its table of sizes: the TrueType
// faces of the game ask for plain, hinted glyphs from 9 to 16 or 17 pixels, where smoothing
// would blur the thin stems of "Click!" into grey. A font without that table is smoothed.
bool smoothedAt(FT_Face face) {
  const FT_Int flags = FT_Get_Gasp(face, face->size->metrics.y_ppem);
  return flags == FT_GASP_NO_TABLE || (flags & FT_GASP_DO_GRAY) != 0;
}

// Coverage bytes from a rendered bitmap: a plain glyph's bits as full or none.
void copyCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  for (int row = 0; row < glyph.rows; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* target = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int col = 0; col < glyph.width; ++col)
        target[col] = (source[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
    } else {
      std::memcpy(target, source, static_cast<std::size_t>(glyph.width));
    }
  }
}

constexpr std::uint8_t kInk = 128;  // a pixel at least half covered

}  // namespace

// Windows makes a bold of a face that has none by drawing each glyph again one pixel to the
// right: one column wider and one further on. Where the second stroke would close a gap of a
// single pixel (the walls of 「回」 at 13 pixels, the feet of "n") it is left out, so that the
// glyph keeps its counters. A smoothed glyph, drawn larger, is struck so again for every 13
// pixels of its size, the weight of the bold at 13 pixels; a gap there is one between pixels
// that are at least half covered.
//
// In a plain glyph, a blank pixel between two inked ones of its row with nothing above or
// below the three is no gap between strokes but a notch in a hairline one pixel thick, a
// pixel the rasteriser dropped: FreeType 2.13.3 breaks so the top of the serif "9" at 13
// pixels, a stroke under half a pixel thick that covers no pixel centre there (2.12 draws it
// whole). The second stroke fills it, as the notch would otherwise open the counter.
int overstrike(Glyph& glyph, bool plain, int pixelSize) {
  const int strikes = plain ? 1 : std::max(1, (pixelSize + 6) / 13);
  for (int strike = 0; strike < strikes && glyph.width > 0; ++strike) {
    const int width = glyph.width + 1;
    const auto ink = [&](int col, int row) {
      return col >= 0 && col < glyph.width && row >= 0 && row < glyph.rows &&
             glyph.coverage[static_cast<std::size_t>(row) * glyph.width + col] >= kInk;
    };
    const auto notch = [&](int col, int row) {
      if (!plain) return false;
      for (int beside = col - 1; beside <= col + 1; ++beside)
        if (ink(beside, row - 1) || ink(beside, row + 1)) return false;
      return ink(col - 1, row) && ink(col + 1, row);
    };
    std::vector<std::uint8_t> struck(static_cast<std::size_t>(width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
      const std::uint8_t* source =
          glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
      const auto at = [&](int col) -> std::uint8_t {
        return col >= 0 && col < glyph.width ? source[col] : 0;
      };
      std::uint8_t* target = struck.data() + static_cast<std::size_t>(row) * width;
      for (int col = 0; col < width; ++col)
        target[col] =
            at(col + 1) >= kInk && !notch(col, row) ? at(col) : std::max(at(col), at(col - 1));
    }
    glyph.width = width;
    glyph.coverage = std::move(struck);
  }
  return strikes;
}

bool hintsItself(FT_Face face) {
  FT_ULong program = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_fpgm, 0, nullptr, &program) != 0) return false;
  return program >= 256;
}

Glyph renderGlyph(FT_Face face, char32_t character, bool embolden, bool facesOwnHinting) {
  Glyph glyph;
  const bool smooth = smoothedAt(face);
  const FT_Int32 target = smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  // A bold struck a pixel wider needs room between the stems: FreeType's own hinter sets them
  // so in a face without hinting of its own, whose points merely rounded to the pixels run the
  // walls of 「回」 together and close the ring of 「゜」 at 13 pixels. Plain text keeps the
  // rounding, which the hinter would squeeze in a few kana (「の」 at 15 pixels).
  const FT_Int32 hinting = embolden && !facesOwnHinting ? FT_LOAD_FORCE_AUTOHINT : 0;
  if (FT_Load_Char(face, character, target | hinting | FT_LOAD_NO_BITMAP) != 0) return glyph;
  int strikes = 0;
  if (FT_Render_Glyph(face->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    copyCoverage(bitmap, glyph);
    if (embolden) strikes = overstrike(glyph, !smooth, face->size->metrics.y_ppem);
  }
  // The hinted advance, a whole pixel, as Windows spaces the letters; the bold one more. (A
  // bold grown by a fraction of a pixel, its pen rounded afresh at each letter, reads "Po int".)
  glyph.advance26 = static_cast<int>(face->glyph->advance.x) + 64 * strikes;
  return glyph;
}

}  // namespace tk::os
