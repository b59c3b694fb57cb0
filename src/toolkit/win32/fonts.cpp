/*
 * Turns a font description into a GDI handle, created at the first request and then shared from a
 * cache. The handles are kept until the program ends, so callers must not delete them.
 */
#include "toolkit/win32/fonts.h"

#include <cmath>
#include <map>
#include <tuple>

#include "toolkit/win32/text.h"

namespace tk::win32 {

namespace {

using FontKey = std::tuple<std::string, float, bool, int>;

int screenDpiY() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

HFONT create(const Font& font) {
  static const int dpi = screenDpiY();
  // A negative height asks for the character height without internal leading: 9 points at 96 dpi
  // give 9 * 96 / 72 = 12, passed as -12.
  const int height = -static_cast<int>(std::lround(font.points * dpi / 72.0));
  const std::wstring face = widen(font.face);
  return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

}  // namespace

HFONT defaultFont() {
  static const HFONT font = create(Font{"MS UI Gothic", 9.0f, false, SHIFTJIS_CHARSET});
  return font;
}

HFONT fontFor(const Font& font) {
  // Size, weight and charset are ignored when the face is empty.
  if (font.face.empty()) return defaultFont();
  static std::map<FontKey, HFONT> cache;
  const FontKey key{font.face, font.points, font.bold, font.charset};
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, create(font)).first;
  return it->second;
}

}  // namespace tk::win32
