// A profile update with the real profile-string calls: they work on a copy of the file made
// beside it, which is flushed and then moved over the file in one step, so the file keeps the
// layout the calls give it. The lock is a mutex named after the file's full path, which every
// copy of the program on this machine takes; the file itself stays free for the move.
#include "toolkit/profile_update.h"

#include <cstdint>
#include <string>

#include "toolkit/app.h"
#include "toolkit/profile_temporaries.h"
#include "toolkit/win32/profile_calls.h"
#include "winapi.h"

struct tk::ProfileUpdate::State {
  std::wstring file;
  std::wstring copy;     // empty until it holds the file's bytes
  bool inPlace = false;  // the copy is in the temporary folder: the file takes its bytes itself
  HANDLE lock = nullptr;
  bool changed = false;
  bool failed = false;
};

namespace {

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string text(wide.size() * 4, '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                  text.data(), static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

std::size_t NameStart(const std::wstring& file) {
  const std::size_t separator = file.find_last_of(L"\\/");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// "Global\PKTN profile " and a hash of the full path in capitals (file names are compared
// without regard to case), since a mutex name may not hold a backslash.
HANDLE TakeLock(const std::wstring& file) {
  std::wstring full(32768, L'\0');
  full.resize(
      GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  if (full.empty()) full = file;
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : full) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  wchar_t name[64];
  wsprintfW(name, L"Global\\PKTN profile %08lx%08lx", static_cast<unsigned long>(hash >> 32),
            static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return nullptr;
  // An abandoned mutex belonged to a copy that ended inside its update: the file is as it left it.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

std::wstring CopyStem(const std::wstring& file) {
  std::wstring stem = L"." + file.substr(NameStart(file));
  for (const char c : tk::kProfileTemporaryMark) stem += static_cast<wchar_t>(c);
  return stem;
}

// The copies this program made: under the lock no other update is under way, so each one there
// that is older than any update lasts was left by a copy that ended in its. A file of any other
// name (a player's ".PKTN.ini.backup"), a young one, a folder, a link or a read-only file stays.
void RemoveStaleCopies(const std::wstring& file) {
  const std::wstring folder = file.substr(0, NameStart(file));
  const std::wstring stem = CopyStem(file);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + stem + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    std::string suffix;
    for (std::size_t i = stem.size(); i < name.size() && name[i] < 0x80; ++i)
      suffix += static_cast<char>(name[i]);
    const DWORD kept =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    const bool ours = name.size() == stem.size() + suffix.size() &&
                      name.compare(0, stem.size(), stem) == 0 &&
                      tk::isProfileTemporarySuffix(suffix) && !(found.dwFileAttributes & kept) &&
                      ticks(now) >= ticks(found.ftLastWriteTime) +
                                        tk::kStaleProfileTemporarySeconds * kTicksPerSecond;
    if (ours) DeleteFileW((folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A copy named after the file in the folder, which ends in a backslash.
HANDLE CreateCopy(const std::wstring& folder, const std::wstring& file, std::wstring& copy) {
  std::uint64_t seed = GetTickCount64() ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
  const std::wstring stem = folder + CopyStem(file);
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    copy = stem;
    for (const char c : tk::profileTemporarySuffix(seed >> 11)) copy += static_cast<wchar_t>(c);
    HANDLE handle = CreateFileW(copy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  copy.clear();
  return INVALID_HANDLE_VALUE;
}

// The file's bytes into the copy; no file gives an empty copy, one that cannot be read none.
bool CopyBytes(const std::wstring& file, HANDLE copy) {
  HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  char block[65536];
  bool good = true;
  for (DWORD got = 0;
       good && (good = ReadFile(in, block, sizeof block, &got, nullptr)) && got > 0;) {
    DWORD put = 0;
    good = WriteFile(copy, block, got, &put, nullptr) && put == got;
  }
  CloseHandle(in);
  return good;
}

}  // namespace

namespace tk {

ProfileUpdate::ProfileUpdate(const std::string& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.file = Wide(path);
  s.lock = TakeLock(s.file);
  if (!s.lock) {
    s.failed = true;
    return;
  }
  RemoveStaleCopies(s.file);
  HANDLE copy = CreateCopy(s.file.substr(0, NameStart(s.file)), s.file, s.copy);
  if (copy == INVALID_HANDLE_VALUE &&
      GetFileAttributesW(s.file.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // A folder the player may not write, with a file they may (a portable copy of the game):
    // the copy goes to the temporary folder, and the file takes the new text itself.
    std::wstring temporary(MAX_PATH + 1, L'\0');
    temporary.resize(GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data()));
    if (!temporary.empty()) copy = CreateCopy(temporary, s.file, s.copy);
    s.inPlace = copy != INVALID_HANDLE_VALUE;
  }
  if (copy == INVALID_HANDLE_VALUE) {
    s.failed = true;
    return;
  }
  s.failed = !CopyBytes(s.file, copy);
  CloseHandle(copy);
}

ProfileUpdate::~ProfileUpdate() {
  if (!state_->copy.empty()) DeleteFileW(state_->copy.c_str());
  if (state_->lock) {
    ReleaseMutex(state_->lock);
    CloseHandle(state_->lock);
  }
}

void ProfileUpdate::read(const std::string& section, const std::string& key, char* buffer,
                         unsigned size) {
  // A file that could not be read reads as empty, as the profile-string call reads it.
  if (state_->copy.empty() || state_->failed) {
    if (size > 0) buffer[0] = '\0';
    return;
  }
  readProfileString(section, key, buffer, size, Utf8(state_->copy));
}

void ProfileUpdate::write(const std::string& section, const std::string& key,
                          const std::string& value) {
  State& s = *state_;
  if (s.failed) return;
  s.failed = !win32::writeProfileValue(section, key, value, Utf8(s.copy));
  s.changed = true;
}

bool ProfileUpdate::commit() {
  State& s = *state_;
  if (s.failed) return false;
  if (!s.changed) return true;
  HANDLE copy = CreateFileW(s.copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool done = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
  if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
  // A read-only file is not the program's to change, as the profile call would not write it.
  const DWORD attributes = GetFileAttributesW(s.file.c_str());
  done = done && (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY));
  if (done && s.inPlace) {
    // One write of the whole text into the file, then flushed. An interruption in it may cut the
    // file short: only this case takes that risk, where the list could not be kept otherwise.
    HANDLE file = CreateFileW(s.file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    done = file != INVALID_HANDLE_VALUE && CopyBytes(s.copy, file) && SetEndOfFile(file) &&
           FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    s.failed = !done;
    s.changed = false;
    return done;
  }
  // A reader of the file (another copy showing its list) may hold it open for a moment.
  for (int attempt = 0; done; ++attempt) {
    if (MoveFileExW(s.copy.c_str(), s.file.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      break;
    done = GetLastError() == ERROR_SHARING_VIOLATION && attempt < 10;
    if (done) Sleep(20);
  }
  if (done) s.copy.clear();
  s.failed = !done;
  s.changed = false;
  return done;
}

}  // namespace tk
