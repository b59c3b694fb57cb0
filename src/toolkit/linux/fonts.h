// The faces the forms name, found with fontconfig through the program's own face map and opened
// with FreeType, and a face that has the glyph for each character that the named face lacks:
// the fonts of both Linux desktops.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/linux/glyphs.h"
#include "toolkit/types.h"

namespace tk::os {

class LoadedFont final : public GlyphFont {
 public:
  int ascent() const override { return ascent_; }
  int height() const override { return height_; }
  const Glyph* glyph(char32_t character) override;

 private:
  friend LoadedFont& loadFontAtPixels(const Font& font, int pixelSize);

  struct Face {
    FT_Face face;
    bool embolden;
    bool hintsItself;
  };
  bool open(FcPattern* pattern);
  Face* faceFor(char32_t character);

  FcPattern* request_ = nullptr;  // what was asked for, the base of every fallback's pattern
  int pixelSize_ = 12, ascent_ = 0, height_ = 0;
  std::vector<Face> faces_;  // the named face's match first, then the fallbacks
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, bool> missing_;
};

// The font at the game's dots per inch, drawn at a screen's scale: each size is opened once and
// kept for the life of the process, as Windows keeps its fonts.
LoadedFont& loadFont(const Font& font, int scale);
// The font with its em `pixelSize` pixels high, whatever the dots per inch.
LoadedFont& loadFontAtPixels(const Font& font, int pixelSize);

// Starts fontconfig reading its configuration and its lists of the faces, the longest part of
// the first font's opening, beside whatever the program waits for meanwhile (the display's
// answers); the first font, or fontsPrepared, waits for it to end. Once per process.
void prepareFonts();
void fontsPrepared();

}  // namespace tk::os
