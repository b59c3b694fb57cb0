#include "toolkit/x11/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "toolkit/app.h"
#include "toolkit/linux/give_up.h"
#include "toolkit/x11/display_scaling.h"

namespace tk::x11 {

namespace {

// Windows faces and the fonts of Linux that take their place: the Japanese Gothic and Mincho
// faces to the IPA fonts of the same design, the Latin ones to their metric-compatible
// Liberation fonts. fontconfig knows none of the Windows names and would give a face without
// kana for the Japanese ones.
struct FaceMapping {
  const char* windowsFace;
  const char* family;
};
constexpr FaceMapping kFaceMap[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
};

// The toolkit's default font, which must show Japanese text.
const Font kDefaultFont{"MS UI Gothic", 9.0f, false, 128};
constexpr int kShiftJisCharset = 128;

// Face names compare as Windows compares them, without regard to the case of Latin letters.
bool sameFace(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

// The size at the game's dots per inch, drawn at the screen's scale.
int pixelSize(float points) {
  const double dpi = 1440.0 / twipsPerPixelY();
  return scale() * std::max(1, static_cast<int>(std::lround(points * dpi / 72.0)));
}

XftFont* openMatch(FcPattern* pattern) {
  Connection& c = connection();
  FcPattern* request = FcPatternDuplicate(pattern);
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  XftDefaultSubstitute(c.display, c.screen, request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, request, &result);
  FcPatternDestroy(request);
  if (match == nullptr) return nullptr;
  XftFont* font = XftFontOpenPattern(c.display, match);  // owns the match from here
  if (font == nullptr) FcPatternDestroy(match);
  return font;
}

bool emboldened(XftFont* font) {
  FcBool embolden = FcFalse;
  FcPatternGetBool(font->pattern, FC_EMBOLDEN, 0, &embolden);
  return embolden == FcTrue;
}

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

const char* familyFor(const char* face) {
  for (const FaceMapping& m : kFaceMap)
    if (sameFace(face, m.windowsFace)) return m.family;
  return face;
}

LoadedFont& loadFont(const Font& requested) {
  const Font& font = requested.face.empty() ? kDefaultFont : requested;
  using Key = std::tuple<std::string, float, bool, int>;
  static auto* fonts = new std::map<Key, std::unique_ptr<LoadedFont>>;
  const Key key{font.face, font.points, font.bold, font.charset};
  auto it = fonts->find(key);
  if (it != fonts->end()) return *it->second;
  auto loaded = std::make_unique<LoadedFont>();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(familyFor(font.face.c_str())));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize(font.points));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  if (font.charset == kShiftJisCharset)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  loaded->request_ = pattern;
  XftFont* primary = openMatch(pattern);
  // Without it every text in that font would be missing.
  if (primary == nullptr) os::giveUp("found no font for \"" + font.face + "\"");
  loaded->faces_.push_back({primary, emboldened(primary)});
  return *fonts->emplace(key, std::move(loaded)).first->second;
}

int LoadedFont::ascent() const {
  return faces_.empty() ? 0 : faces_.front().font->ascent;
}

int LoadedFont::height() const {
  return faces_.empty() ? 0 : faces_.front().font->ascent + faces_.front().font->descent;
}

LoadedFont::Face* LoadedFont::faceFor(char32_t character) {
  Display* d = display();
  for (Face& face : faces_)
    if (XftCharExists(d, face.font, character)) return &face;
  if (missing_.count(character)) return nullptr;
  // The nearest face to the one asked for that has the character.
  FcPattern* pattern = FcPatternDuplicate(request_);
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, character);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  XftFont* fallback = openMatch(pattern);
  FcPatternDestroy(pattern);
  if (fallback != nullptr && XftCharExists(d, fallback, character)) {
    faces_.push_back({fallback, emboldened(fallback)});
    return &faces_.back();
  }
  if (fallback != nullptr) XftFontClose(d, fallback);
  missing_[character] = true;
  return nullptr;
}

const Glyph* LoadedFont::glyph(char32_t character) {
  auto it = glyphs_.find(character);
  if (it != glyphs_.end()) return &it->second;
  Face* face = faceFor(character);
  if (face == nullptr) return nullptr;
  return render(*face, character);
}

const Glyph* LoadedFont::render(Face& face, char32_t character) {
  FT_Face ft = XftLockFace(face.font);
  if (ft == nullptr) return nullptr;
  Glyph glyph;
  const bool smooth = smoothedAt(ft);
  const FT_Int32 target = smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Char(ft, character, target | FT_LOAD_NO_BITMAP) == 0) {
    if (face.embolden) FT_GlyphSlot_Embolden(ft->glyph);
    if (FT_Render_Glyph(ft->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bitmap = ft->glyph->bitmap;
      glyph.left = ft->glyph->bitmap_left;
      glyph.top = ft->glyph->bitmap_top;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.rows = static_cast<int>(bitmap.rows);
      copyCoverage(bitmap, glyph);
    }
    glyph.advance26 = static_cast<int>(ft->glyph->advance.x);
  }
  XftUnlockFace(face.font);
  return &glyphs_.emplace(character, std::move(glyph)).first->second;
}

}  // namespace tk::x11
