// Prints the items of the popup menus open on this desktop, one JSON line per item:
//   {"level":0,"index":0,"text":"...","separator":false,"submenu":true,"selected":false,
//    "left":..,"top":..,"right":..,"bottom":..}
// level 0 is the menu that was popped up, 1 its open submenu; the rectangle is the item's,
// in screen pixels, right and bottom exclusive. Exits with 0 when it printed the open menus,
// 1 when no menu is open, 2 when a menu could not be read.
//
// Run it with wine in the game's prefix and display while the game holds a menu open.
// A menu belongs to the process that tracks it, and Wine lets no other process read its
// items, so the reading happens inside the game: this program hooks the menu window's
// thread with itself as the hook module, sends the window a message of its own, and the
// hook, running in the game, writes the items into shared memory that this program reads.
// An executable loaded as a hook module gets no imports resolved, no relocations and no C
// runtime, so the hook first finds its own image and fills in its import table from the
// loader's module list, using only code-relative addresses, and then calls Windows only.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kMaxItems = 32;
constexpr int kMaxText = 128;

struct ItemRecord {
  RECT rect;
  UINT type;
  UINT state;
  std::uint64_t submenu;
  wchar_t text[kMaxText];
};

struct MenuReport {
  volatile LONG done;
  std::uint64_t menu;
  int count;
  ItemRecord items[kMaxItems];
};

const wchar_t kMessageName[] = L"PKTN.menu_probe.report";

void MappingName(DWORD probe_pid, wchar_t (&name)[64]) {
  wsprintfW(name, L"PKTN.menu_probe.%lu", static_cast<unsigned long>(probe_pid));
}

// ---- the hook's side, in the game's process

const IMAGE_DATA_DIRECTORY& Directory(BYTE* image, int which) {
  const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[which];
}

bool IsFileName(const UNICODE_STRING& path, const wchar_t* name) {
  int length = 0;
  while (name[length]) ++length;
  const int path_length = path.Length / static_cast<int>(sizeof(wchar_t));
  if (path_length < length) return false;
  const wchar_t* tail = path.Buffer + path_length - length;
  for (int i = 0; i < length; ++i) {
    wchar_t c = tail[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != name[i]) return false;
  }
  return path_length == length || tail[-1] == L'\\' || tail[-1] == L'/';
}

// The thread block, read directly: GCC takes the header's segment read for an empty array.
TEB* CurrentThreadBlock() {
  TEB* block = nullptr;
  asm("movq %%gs:0x30, %0" : "=r"(block));
  return block;
}

// Walks the loader's list of modules until `pick` accepts one; returns its base.
template <typename Pick>
BYTE* FindModule(Pick pick) {
  PEB_LDR_DATA* loader = CurrentThreadBlock()->ProcessEnvironmentBlock->Ldr;
  LIST_ENTRY* head = &loader->InMemoryOrderModuleList;
  for (LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (pick(*entry)) return static_cast<BYTE*>(entry->DllBase);
  }
  return nullptr;
}

BYTE* LoadedModule(const wchar_t* lower_case_name) {
  return FindModule([&](const LDR_DATA_TABLE_ENTRY& entry) {
    return IsFileName(entry.FullDllName, lower_case_name);
  });
}

BYTE* ModuleHolding(const void* address) {
  const auto* at = static_cast<const BYTE*>(address);
  return FindModule([&](const LDR_DATA_TABLE_ENTRY& entry) {
    auto* base = static_cast<BYTE*>(entry.DllBase);
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
  });
}

bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// An exported function of a loaded module, or null when it is absent or forwarded.
void* Export(BYTE* module, const char* name) {
  if (!module) return nullptr;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  const auto* exports =
      reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(module + directory.VirtualAddress);
  const auto* names = reinterpret_cast<DWORD*>(module + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<WORD*>(module + exports->AddressOfNameOrdinals);
  const auto* functions = reinterpret_cast<DWORD*>(module + exports->AddressOfFunctions);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (!SameName(reinterpret_cast<char*>(module + names[i]), name)) continue;
    const DWORD rva = functions[ordinals[i]];
    const bool forwarded =
        rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size;
    return forwarded ? nullptr : module + rva;
  }
  return nullptr;
}

void* SystemFunction(const char* name) {
  void* found = Export(LoadedModule(L"kernelbase.dll"), name);
  return found ? found : Export(LoadedModule(L"kernel32.dll"), name);
}

LRESULT CALLBACK ProbeHook(int code, WPARAM wparam, LPARAM lparam);

bool ResolveOwnImports() {
  static bool resolved;  // in .bss, zero in every process that maps this image
  if (resolved) return true;
  using GetProcAddressCall = FARPROC(WINAPI*)(HMODULE, LPCSTR);
  using LoadLibraryCall = HMODULE(WINAPI*)(LPCSTR);
  using VirtualProtectCall = BOOL(WINAPI*)(LPVOID, SIZE_T, DWORD, PDWORD);
  const auto get_proc = reinterpret_cast<GetProcAddressCall>(SystemFunction("GetProcAddress"));
  const auto load = reinterpret_cast<LoadLibraryCall>(SystemFunction("LoadLibraryA"));
  const auto protect = reinterpret_cast<VirtualProtectCall>(SystemFunction("VirtualProtect"));
  if (!get_proc || !load || !protect) return false;
  BYTE* self = ModuleHolding(reinterpret_cast<const void*>(&ProbeHook));
  if (!self) return false;
  const IMAGE_DATA_DIRECTORY& directory = Directory(self, IMAGE_DIRECTORY_ENTRY_IMPORT);
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(self + directory.VirtualAddress);
       dll->Name; ++dll) {
    HMODULE module = load(reinterpret_cast<char*>(self + dll->Name));
    if (!module) return false;
    const DWORD lookup = dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk;
    auto* wanted = reinterpret_cast<IMAGE_THUNK_DATA*>(self + lookup);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(self + dll->FirstThunk);
    for (; wanted->u1.AddressOfData; ++wanted, ++slot) {
      const char* name =
          IMAGE_SNAP_BY_ORDINAL(wanted->u1.Ordinal)
              ? reinterpret_cast<const char*>(IMAGE_ORDINAL(wanted->u1.Ordinal))
              : reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(self + wanted->u1.AddressOfData)->Name;
      FARPROC function = get_proc(module, name);
      if (!function) return false;
      DWORD was = 0;
      protect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &was);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(function);
      protect(&slot->u1.Function, sizeof slot->u1.Function, was, &was);
    }
  }
  resolved = true;
  return true;
}

// Runs on the thread that tracks the menu.
void Report(HWND menu_window, DWORD probe_pid) {
  wchar_t name[64];
  MappingName(probe_pid, name);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (!mapping) return;
  auto* report = static_cast<MenuReport*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  if (report) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    int count = menu ? GetMenuItemCount(menu) : -1;
    if (count > kMaxItems) count = kMaxItems;
    report->menu = reinterpret_cast<std::uintptr_t>(menu);
    report->count = count;
    for (int i = 0; i < count; ++i) {
      ItemRecord& item = report->items[i];
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
      GetMenuItemInfoW(menu, i, TRUE, &info);
      item.type = info.fType;
      item.state = info.fState;
      item.submenu = reinterpret_cast<std::uintptr_t>(info.hSubMenu);
      item.text[0] = 0;
      GetMenuStringW(menu, i, item.text, kMaxText, MF_BYPOSITION);
      GetMenuItemRect(menu_window, menu, i, &item.rect);
    }
    InterlockedExchange(&report->done, 1);
    UnmapViewOfFile(report);
  }
  CloseHandle(mapping);
}

LRESULT CALLBACK ProbeHook(int code, WPARAM wparam, LPARAM lparam) {
  if (!ResolveOwnImports()) return 0;
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && call->message == RegisterWindowMessageW(kMessageName)) {
    Report(call->hwnd, static_cast<DWORD>(call->wParam));
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// ---- the probe's own side

struct OpenMenu {
  HWND window = nullptr;
  MenuReport report{};
  int level = -1;
};

BOOL CALLBACK CollectMenuWindow(HWND window, LPARAM found) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (lstrcmpW(class_name, L"#32768") == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

bool ReadMenu(HWND window, HINSTANCE self, MenuReport& out) {
  wchar_t name[64];
  MappingName(GetCurrentProcessId(), name);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(MenuReport), name);
  if (!mapping) return false;
  auto* report = static_cast<MenuReport*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  bool read = false;
  if (report) {
    report->done = 0;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, ProbeHook, self,
                                   GetWindowThreadProcessId(window, nullptr));
    if (hook) {
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window, RegisterWindowMessageW(kMessageName), GetCurrentProcessId(), 0,
                          SMTO_ABORTIFHUNG, 10000, &result);
      UnhookWindowsHookEx(hook);
    }
    read = report->done && report->count >= 0;
    if (read) out = *report;
    UnmapViewOfFile(report);
  }
  CloseHandle(mapping);
  return read;
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      wsprintfA(escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

const char* Bool(bool value) {
  return value ? "true" : "false";
}

std::string ItemLine(int level, int index, const ItemRecord& item) {
  const bool separator = (item.type & MFT_SEPARATOR) != 0;
  std::string line = "{\"level\":" + std::to_string(level) + ",\"index\":" + std::to_string(index);
  line += ",\"text\":" + JsonString(separator ? "-" : Utf8(item.text));
  line += std::string(",\"separator\":") + Bool(separator);
  line += std::string(",\"submenu\":") + Bool(item.submenu != 0);
  line += std::string(",\"selected\":") + Bool((item.state & MFS_HILITE) != 0);
  line += ",\"left\":" + std::to_string(item.rect.left) +
          ",\"top\":" + std::to_string(item.rect.top) +
          ",\"right\":" + std::to_string(item.rect.right) +
          ",\"bottom\":" + std::to_string(item.rect.bottom) + "}\n";
  return line;
}

// A menu's level is the length of the chain of open menus whose items lead to it.
int LevelOf(std::vector<OpenMenu>& menus, OpenMenu& menu, int depth = 0) {
  if (menu.level >= 0) return menu.level;
  if (depth > kMaxItems) return 0;
  for (OpenMenu& other : menus) {
    for (int i = 0; i < other.report.count; ++i) {
      if (&other != &menu && other.report.items[i].submenu == menu.report.menu) {
        return menu.level = LevelOf(menus, other, depth + 1) + 1;
      }
    }
  }
  return menu.level = 0;
}

}  // namespace

int main() {
  std::vector<HWND> windows;
  EnumWindows(CollectMenuWindow, reinterpret_cast<LPARAM>(&windows));
  if (windows.empty()) return 1;
  HINSTANCE self = GetModuleHandleW(nullptr);
  std::vector<OpenMenu> menus;
  for (HWND window : windows) {
    OpenMenu menu;
    menu.window = window;
    if (!ReadMenu(window, self, menu.report)) return 2;
    menus.push_back(menu);
  }
  std::string out;
  for (int level = 0; level <= static_cast<int>(menus.size()); ++level) {
    for (OpenMenu& menu : menus) {
      if (LevelOf(menus, menu) != level) continue;
      for (int i = 0; i < menu.report.count; ++i) out += ItemLine(level, i, menu.report.items[i]);
    }
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
            nullptr);
  return 0;
}
