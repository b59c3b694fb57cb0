#include "toolkit/linux/face_map.h"

namespace tk::os {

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

bool sameFace(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

const char* familyFor(const char* face) {
  for (const FaceMapping& m : kFaceMap)
    if (sameFace(face, m.windowsFace)) return m.family;
  return face;
}

}  // namespace tk::os
