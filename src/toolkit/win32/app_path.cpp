// The executable's place, from the file name of the running program's module.
#include <string>

#include "toolkit/app.h"
#include "winapi.h"

namespace {

std::wstring ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  // A path longer than the buffer comes back cut to fit it: try again with a larger one.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size() || name.size() >= 65536) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

std::string Utf8(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  std::string text(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                      nullptr, nullptr);
  return text;
}

std::size_t NameStart(const std::wstring& file) {
  const std::size_t separator = file.find_last_of(L"\\/");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

}  // namespace

namespace tk {

std::string appPath() {
  const std::wstring file = ModuleFileName();
  std::wstring directory = file.substr(0, NameStart(file));
  // The separator goes, except after a drive: "D:\" stays a root, "D:" would not be one.
  if (!directory.empty() && !(directory.size() == 3 && directory[1] == L':')) directory.pop_back();
  return Utf8(directory);
}

std::string exeTitle() {
  const std::wstring file = ModuleFileName();
  const std::wstring name = file.substr(NameStart(file));
  return Utf8(name.substr(0, name.rfind(L'.')));
}

}  // namespace tk
