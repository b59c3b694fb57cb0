#include "toolkit/linux/glyphs.h"

#include FT_GASP_H
#include FT_SYNTHESIS_H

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

}  // namespace

Glyph renderGlyph(FT_Face face, char32_t character, bool embolden) {
  Glyph glyph;
  const bool smooth = smoothedAt(face);
  const FT_Int32 target = smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Char(face, character, target | FT_LOAD_NO_BITMAP) != 0) return glyph;
  if (embolden) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    copyCoverage(bitmap, glyph);
  }
  glyph.advance26 = static_cast<int>(face->glyph->advance.x);
  return glyph;
}

}  // namespace tk::os
