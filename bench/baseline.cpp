// The baseline of the benchmarks: the least a program of PKTN's kind can cost under the same
// build. One borderless tool window the size of the run-up board, standing on the taskbar's top
// edge, shown without activation, and a 10 ms timer whose handler does nothing. Started with
// --no-timer it has no timer at all, which shows what the system itself costs.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kTimerId = 1;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = windowProc;
  cls.hInstance = instance;
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  cls.lpszClassName = L"PKTNBaseline";
  RegisterClassExW(&cls);

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, cls.lpszClassName, L"baseline", WS_POPUP, 0,
                              work.bottom - 14, 300, 16, nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  if (std::wcsstr(commandLine, L"--no-timer") == nullptr) SetTimer(hwnd, kTimerId, 10, nullptr);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
