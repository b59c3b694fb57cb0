// Glyphs rendered with FreeType as Windows draws them, for the text of both Linux desktops.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace tk::os {

// One rendered glyph: coverage bytes, placed relative to the pen on the baseline.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0;
  int advance26 = 0;  // 26.6 fixed point
  std::vector<std::uint8_t> coverage;
};

// Draws the rendered glyph again one pixel to the right (once when plain, else about once for
// every 13 pixels of its size) as Windows makes a bold, leaving out what would close a gap of
// one pixel between strokes; the number of strikes, the pixels the bold advances further.
int overstrike(Glyph& glyph, bool plain, int pixelSize);

// Whether the face brings hinting of its own worth the name: a font program of some size (the
// Liberation faces' are kilobytes, the IPA faces' a hundred bytes).
bool hintsItself(FT_Face face);

// The character from the face at its size, emboldened as Windows makes a bold where the font's
// match asks for it: smoothed, or plain hinted bits at the sizes where Windows draws the face
// so. A glyph the face cannot render is empty.
Glyph renderGlyph(FT_Face face, char32_t character, bool embolden, bool facesOwnHinting);

// A font as the text is laid out in it, whichever desktop opened it.
class GlyphFont {
 public:
  virtual ~GlyphFont() = default;
  virtual int ascent() const = 0;
  virtual int height() const = 0;
  // The glyph of the character from the named face or the nearest one that has it; null when
  // no face on the system has it (the character is then left out, never drawn as a box).
  virtual const Glyph* glyph(char32_t character) = 0;
};

}  // namespace tk::os
