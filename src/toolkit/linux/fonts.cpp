/*
 * Finds fonts through fontconfig, opens them with FreeType and keeps them for the life of the
 * process. Start-up may have both libraries initialised on a background job, and a font request
 * waits for that job before it touches either. A font begins with the one face that best matches
 * the request. Asking it for a glyph can append fallback faces, which then serve later characters
 * too.
 */
#include "toolkit/linux/fonts.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "toolkit/app.h"
#include "toolkit/linux/background_job.h"
#include "toolkit/linux/face_map.h"
#include "toolkit/linux/give_up.h"

namespace tk::os {

namespace {

// The toolkit's default font, which must show Japanese text.
const Font kDefaultFont{"MS UI Gothic", 9.0f, false, 128};
constexpr int kShiftJisCharset = 128;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library made = nullptr;
    FT_Init_FreeType(&made);
    return made;
  }();
  return lib;
}

std::unique_ptr<BackgroundJob>& preparation() {
  // Destroyed on the way out, it waits for a job still running then.
  static std::unique_ptr<BackgroundJob> job;
  return job;
}

}  // namespace

void prepareFonts() {
  if (preparation()) return;
  // The pointer stays set after the job has finished, so a second call starts nothing.
  preparation() = std::make_unique<BackgroundJob>([] {
    FcInit();
    library();
  });
}

void fontsPrepared() {
  if (preparation()) preparation()->finish();
}

bool LoadedFont::open(FcPattern* pattern) {
  // The substitutions below alter the pattern, so they work on a copy: faceFor() builds later
  // requests from the unsubstituted one.
  FcPattern* request = FcPatternDuplicate(pattern);
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, request, &result);
  FcPatternDestroy(request);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse;
  FT_Face face = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && library() != nullptr) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    if (FT_New_Face(library(), reinterpret_cast<const char*>(file), index, &face) != 0)
      face = nullptr;
  }
  // The file name belongs to the match, so the match may go only after FT_New_Face has read the
  // name.
  FcPatternDestroy(match);
  if (face == nullptr) return false;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_));
  faces_.push_back({face, embolden == FcTrue, hintsItself(face)});
  return true;
}

LoadedFont& loadFont(const Font& requested, int scale) {
  const Font& font = requested.face.empty() ? kDefaultFont : requested;
  const double dpi = 1440.0 / twipsPerPixelY();
  const int pixels = std::max(1, static_cast<int>(std::lround(font.points * dpi / 72.0)));
  // Rounding comes before scaling, so text keeps the proportions of the game's pixels: 10 points
  // at 96 dpi give 13.33, hence 13, and 26 at scale 2, not 27.
  return loadFontAtPixels(font, std::max(scale, 1) * pixels);
}

LoadedFont& loadFontAtPixels(const Font& requested, int pixelSize) {
  fontsPrepared();
  const Font& font = requested.face.empty() ? kDefaultFont : requested;
  using Key = std::tuple<std::string, bool, int, int>;
  // Never freed, and each font is held by pointer, so a returned reference stays valid as the map
  // grows.
  static auto* fonts = new std::map<Key, std::unique_ptr<LoadedFont>>;
  const Key key{font.face, font.bold, font.charset, pixelSize};
  auto it = fonts->find(key);
  if (it != fonts->end()) return *it->second;
  auto loaded = std::make_unique<LoadedFont>();
  loaded->pixelSize_ = pixelSize;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(familyFor(font.face.c_str())));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, loaded->pixelSize_);
  FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  if (font.charset == kShiftJisCharset)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // The font keeps this pattern, as faceFor() duplicates it for every fallback search.
  loaded->request_ = pattern;
  // Without it every text in that font would be missing.
  if (!loaded->open(pattern)) giveUp("found no font for \"" + font.face + "\"");
  const FT_Size_Metrics& m = loaded->faces_.front().face->size->metrics;
  // FreeType's metrics are in 64ths of a pixel, and both parts round up: an ascender of 705 gives
  // 12, a descender of -150 gives 3, and the height is 15.
  loaded->ascent_ = static_cast<int>((m.ascender + 63) / 64);
  loaded->height_ = loaded->ascent_ + static_cast<int>((-m.descender + 63) / 64);
  return *fonts->emplace(key, std::move(loaded)).first->second;
}

LoadedFont::Face* LoadedFont::faceFor(char32_t character) {
  for (Face& face : faces_)
    if (FT_Get_Char_Index(face.face, character) != 0) return &face;
  if (missing_.count(character)) return nullptr;
  // The nearest face to the one asked for that has the character.
  FcPattern* pattern = FcPatternDuplicate(request_);
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, character);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  const bool opened = open(pattern);
  FcPatternDestroy(pattern);
  // fontconfig returns its nearest match even when that lacks the character, so the new face is
  // checked and dropped again if it is no help.
  if (opened && FT_Get_Char_Index(faces_.back().face, character) != 0) return &faces_.back();
  if (opened) {
    FT_Done_Face(faces_.back().face);
    faces_.pop_back();
  }
  // Remembered so that the costly search runs once per absent character.
  missing_[character] = true;
  return nullptr;
}

const Glyph* LoadedFont::glyph(char32_t character) {
  auto it = glyphs_.find(character);
  if (it != glyphs_.end()) return &it->second;
  Face* face = faceFor(character);
  if (face == nullptr) return nullptr;
  Glyph glyph = renderGlyph(face->face, character, face->embolden, face->hintsItself);
  return &glyphs_.emplace(character, std::move(glyph)).first->second;
}

}  // namespace tk::os
