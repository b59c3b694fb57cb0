#include "toolkit/x11/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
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
  Glyph glyph = os::renderGlyph(ft, character, face.embolden);
  XftUnlockFace(face.font);
  return &glyphs_.emplace(character, std::move(glyph)).first->second;
}

}  // namespace tk::x11
