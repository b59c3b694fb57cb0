// The faces the forms name, found with fontconfig through the program's own face map, and a
// face that has the glyph for each character that the named face lacks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/linux/glyphs.h"
#include "toolkit/types.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

using os::Glyph;

class LoadedFont final : public os::GlyphFont {
 public:
  int ascent() const override;
  int height() const override;
  const Glyph* glyph(char32_t character) override;

 private:
  friend LoadedFont& loadFont(const Font& font);
  struct Face {
    XftFont* font;
    bool embolden;
  };
  Face* faceFor(char32_t character);
  const Glyph* render(Face& face, char32_t character);

  FcPattern* request_ = nullptr;  // what was asked for, the base of every fallback's pattern
  std::vector<Face> faces_;       // the named face's match first, then the fallbacks
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, bool> missing_;
};

// Fonts are opened once and kept for the life of the process, as Windows keeps them. Their
// sizes are the screen's: the size at the game's dots per inch times the screen's scale.
LoadedFont& loadFont(const Font& font);

// The fontconfig family for a face the forms name (a Windows face), or the face itself.
const char* familyFor(const char* face);

}  // namespace tk::x11
