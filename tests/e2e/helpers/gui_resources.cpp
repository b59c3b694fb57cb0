// Prints, as one line of JSON, how many GDI objects, USER objects and kernel handles the
// process that owns a window of the given executable (PKTN.exe unless named) holds:
//   {"pid": 32, "gdi": 85, "user": 7, "kernel": 32, "counted_by": "..."}
// Windows counts GDI and USER objects with GetGuiResources. Wine does not (the call fails
// with ERROR_CALL_NOT_IMPLEMENTED): there the GDI objects are the used entries of the
// process's GDI handle table, found through its PEB as on Windows, and the USER objects
// are its windows. Kernel handles come from the system's handle list either way.
// Exits 1 when no window of the executable is there.
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
  std::wstring exe;
  DWORD pid = 0;
  DWORD windows = 0;
};

std::wstring ImageName(DWORD pid) {
  wchar_t path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  if (!QueryFullProcessImageNameW(process, 0, path, &length)) length = 0;
  CloseHandle(process);
  const std::wstring name(path, length);
  return name.substr(name.find_last_of(L"\\/") + 1);
}

BOOL CALLBACK CountChild(HWND, LPARAM search) {
  ++reinterpret_cast<Search*>(search)->windows;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (search->pid == 0 && _wcsicmp(ImageName(pid).c_str(), search->exe.c_str()) == 0)
    search->pid = pid;
  if (pid != search->pid) return TRUE;
  ++search->windows;
  EnumChildWindows(window, CountChild, param);
  return TRUE;
}

template <typename Function>
Function NtCall(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// One entry of the GDI handle table; a used entry has a type.
struct GdiEntry {
  UINT64 object;
  USHORT owner, count, unique;
  UCHAR type, flags;
  UINT64 user;
};
static_assert(sizeof(GdiEntry) == 24);
constexpr std::size_t kGdiEntries = 0x10000;
constexpr std::size_t kPebGdiTable = 0xF8;

long GdiTableCount(HANDLE process) {
  using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (NtCall<Query>("NtQueryInformationProcess")(process, ProcessBasicInformation, &basic,
                                                 sizeof basic, &length) != 0)
    return -1;
  UINT64 table = 0;
  std::vector<GdiEntry> entries(kGdiEntries);
  if (!ReadProcessMemory(process, reinterpret_cast<char*>(basic.PebBaseAddress) + kPebGdiTable,
                         &table, sizeof table, nullptr) ||
      table == 0 ||
      !ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                         entries.size() * sizeof(GdiEntry), nullptr))
    return -1;
  long used = 0;
  for (const GdiEntry& entry : entries) used += entry.type != 0;
  return used;
}

// SYSTEM_HANDLE_INFORMATION, one entry per open handle in the system.
struct HandleEntry {
  USHORT pid, backtrace;
  UCHAR type, flags;
  USHORT value;
  PVOID object;
  ACCESS_MASK access;
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

long KernelHandles(DWORD pid) {
  using Query = NTSTATUS(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = NtCall<Query>("NtQuerySystemInformation");
  std::vector<char> buffer(1 << 16);
  ULONG length = 0;
  NTSTATUS status;
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                         &length)) == kInfoLengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (status != 0) return -1;
  ULONG count = 0;
  std::memcpy(&count, buffer.data(), sizeof count);
  const auto* handles = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
  long mine = 0;
  for (ULONG i = 0; i < count; ++i) mine += handles[i].pid == static_cast<USHORT>(pid);
  return mine;
}

}  // namespace

int main(int argc, char** argv) {
  Search search;
  const std::string exe = argc > 1 ? argv[1] : "PKTN.exe";
  search.exe.assign(exe.begin(), exe.end());
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&search));
  if (search.pid == 0) {
    std::printf("{\"error\": \"no window of %s\"}\n", exe.c_str());
    return 1;
  }
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, search.pid);
  SetLastError(0);
  long gdi = GetGuiResources(process, GR_GDIOBJECTS);
  long user = GetGuiResources(process, GR_USEROBJECTS);
  const char* countedBy = "GetGuiResources";
  if (gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
    gdi = GdiTableCount(process);
    user = static_cast<long>(search.windows);
    countedBy = "the GDI handle table and the windows";
  }
  std::printf(
      "{\"pid\": %lu, \"gdi\": %ld, \"user\": %ld, \"kernel\": %ld, \"counted_by\": \"%s\"}\n",
      search.pid, gdi, user, KernelHandles(search.pid), countedBy);
  CloseHandle(process);
  return 0;
}
