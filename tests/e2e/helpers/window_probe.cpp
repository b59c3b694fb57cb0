// What the end-to-end tests ask of the window system from outside the game, run with wine in
// the game's prefix and display:
//
//   window_probe windows
//     One JSON line per top-level window on the desktop, from the top of the z-order down:
//     {"hwnd":"0x10020","pid":32,"class":"PKTNForm","title":"...","visible":true,
//      "enabled":true,"style":"0x..","exstyle":"0x..","owner":"0x0","owner_visible":false,
//      "foreground":false,"left":..,"top":..,"right":..,"bottom":..}
//   window_probe neighbour LEFT TOP WIDTH HEIGHT [MARLETT]
//     Another program's window: a dialog-framed window titled "Neighbour" with a close box, shown
//     and activated at that place, until it is closed. Given a path to a Marlett font, the
//     window draws its caption buttons with that font, whatever the prefix holds. Prints its
//     handle once it is shown.
//   window_probe endsession CLASS [busy]
//     Ends the session for the windows of that class as the system does: each is asked with
//     WM_QUERYENDSESSION, then told with WM_ENDSESSION, for closing the application
//     (ENDSESSION_CLOSEAPP). Prints one line per message and window with what it returned,
//     then "ended N" when the windows' process ended N milliseconds after the first
//     WM_ENDSESSION (or "running" when it had not after 5 s); exits 0 when every window agreed.
//     With "busy" the end comes while the game's thread is in the middle of a tick of its timer
//     (it is suspended for 50 ms while the end is queued), so that it arrives inside whatever
//     looks at the messages there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

const char* boolText(bool value) {
  return value ? "true" : "false";
}

int listWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  const HWND foreground = GetForegroundWindow();
  for (HWND hwnd : windows) {
    wchar_t className[128] = {};
    wchar_t title[256] = {};
    GetClassNameW(hwnd, className, 128);
    GetWindowTextW(hwnd, title, 256);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    std::printf(
        "{\"hwnd\":\"%#llx\",\"pid\":%lu,\"class\":%s,\"title\":%s,\"visible\":%s,"
        "\"enabled\":%s,\"style\":\"%#lx\",\"exstyle\":\"%#lx\",\"owner\":\"%#llx\","
        "\"owner_visible\":%s,\"foreground\":%s,\"left\":%ld,\"top\":%ld,\"right\":%ld,"
        "\"bottom\":%ld}\n",
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)),
        static_cast<unsigned long>(pid), jsonText(utf8(className)).c_str(),
        jsonText(utf8(title)).c_str(), boolText(IsWindowVisible(hwnd)),
        boolText(IsWindowEnabled(hwnd)),
        static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)),
        static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(owner)),
        boolText(owner && IsWindowVisible(owner)), boolText(hwnd == foreground), rect.left,
        rect.top, rect.right, rect.bottom);
  }
  return 0;
}

LRESULT CALLBACK neighbourProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int neighbour(int left, int top, int width, int height, const wchar_t* marlett) {
  if (marlett && AddFontResourceExW(marlett, FR_PRIVATE, nullptr) == 0) {
    std::fprintf(stderr, "could not add the font %s\n", utf8(marlett).c_str());
    return 2;
  }
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = neighbourProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = L"PKTNNeighbour";
  RegisterClassExW(&cls);
  // The frame of the game's version dialog, so that its caption buttons are alike.
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME, cls.lpszClassName, L"Neighbour",
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, left, top, width, height,
                              nullptr, nullptr, cls.hInstance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  UpdateWindow(hwnd);
  std::printf("%#llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

std::vector<HWND> windowsOfClass(const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        wchar_t name[128] = {};
        GetClassNameW(hwnd, name, 128);
        if (lstrcmpW(name, search.className) == 0) search.found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void report(const char* message, HWND hwnd, const char* how, unsigned long long result) {
  std::printf("%s %#llx %s %llu\n", message,
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)), how, result);
}

int endSession(const wchar_t* className, bool busy) {
  const std::vector<HWND> found = windowsOfClass(className);
  if (found.empty()) return 1;
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(found.front(), &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  bool agreed = true;
  for (HWND hwnd : found) {
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP,
                                              SMTO_NORMAL, 5000, &result) != 0;
    report("WM_QUERYENDSESSION", hwnd, answered ? "answered" : "gone", result);
    if (answered && result == 0) agreed = false;
  }
  DWORD endSent = GetTickCount();
  if (busy) {
    // The game's thread held still until a tick of its timer is due, and the end queued for
    // it meanwhile: the thread goes on with the tick, and the end reaches it inside the tick's
    // own look at its messages.
    HANDLE gameThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread);
    if (!gameThread || SuspendThread(gameThread) == static_cast<DWORD>(-1)) return 4;
    Sleep(50);
    for (HWND hwnd : found) {
      const bool queued = SendNotifyMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
      report("WM_ENDSESSION", hwnd, queued ? "queued" : "gone", 0);
    }
    endSent = GetTickCount();
    ResumeThread(gameThread);
    CloseHandle(gameThread);
  } else {
    for (HWND hwnd : found) {
      DWORD_PTR result = 0;
      // A window whose process has ended in the meantime answers nothing.
      const bool answered = SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP,
                                                SMTO_NORMAL, 5000, &result) != 0;
      report("WM_ENDSESSION", hwnd, answered ? "answered" : "gone", result);
    }
  }
  if (process && WaitForSingleObject(process, 5000) == WAIT_OBJECT_0)
    std::printf("ended %lu\n", static_cast<unsigned long>(GetTickCount() - endSent));
  else
    std::printf("running\n");
  return agreed ? 0 : 3;
}

}  // namespace

std::wstring wide(const char* text) {
  const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), size);
  return out;
}

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "windows") return listWindows();
  if (command == "neighbour" && argc >= 6) {
    const std::wstring marlett = argc > 6 ? wide(argv[6]) : L"";
    return neighbour(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     marlett.empty() ? nullptr : marlett.c_str());
  }
  if (command == "endsession" && (argc == 3 || argc == 4))
    return endSession(wide(argv[2]).c_str(), argc == 4 && std::string(argv[3]) == "busy");
  std::fprintf(stderr,
               "usage: window_probe windows | neighbour LEFT TOP WIDTH HEIGHT [MARLETT] | "
               "endsession CLASS [busy]\n");
  return 64;
}
