// The local date and time, and the user's date and time separators from the regional settings.
#include <string>

#include "toolkit/app.h"
#include "winapi.h"

namespace {

std::string LocaleText(LCTYPE type, const char* fallback) {
  wchar_t text[8];
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 8);
  if (length <= 1) return fallback;  // failed, or an empty setting
  char utf8[32];
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, length - 1, utf8, sizeof utf8, nullptr, nullptr);
  return size > 0 ? std::string(utf8, static_cast<std::size_t>(size)) : fallback;
}

}  // namespace

namespace tk {

DateTime now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::string dateSeparator() {
  return LocaleText(LOCALE_SDATE, "/");
}
std::string timeSeparator() {
  return LocaleText(LOCALE_STIME, ":");
}

}  // namespace tk
