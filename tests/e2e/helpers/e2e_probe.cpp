// A stand-in for the game's start-up, used to prove the end-to-end harness on its own:
// it stands the two board pictures found beside it (sprite0.bmp, sprite1.bmp) on the
// work area's bottom edge as shaped, activation-free tool windows, then idles.
// A command-line word makes it go wrong in one known way, so that each check of the
// board test can be seen to fail:
//   unshaped  no window region        raised   bottom edge on the ground line
//   button    shown as a normal window, activated
//   stray     one extra pixel window beside the run-up board
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // top-down, one COLORREF per pixel
  HBITMAP bitmap = nullptr;
};

struct Faults {
  bool unshaped = false;
  bool raised = false;
  bool button = false;
  bool stray = false;
};

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

bool LoadPicture(const std::wstring& path, Picture& picture) {
  picture.bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!picture.bitmap) return false;
  BITMAP info{};
  GetObjectW(picture.bitmap, sizeof info, &info);
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = picture.width;
  format.bmiHeader.biHeight = -picture.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<RGBQUAD> quads(static_cast<size_t>(picture.width) * picture.height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, picture.bitmap, 0, picture.height, quads.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  for (const RGBQUAD& q : quads) picture.pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return true;
}

// One rectangle per run of opaque pixels in a row; the top-left pixel is the key colour.
HRGN OpaqueRegion(const Picture& picture) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const COLORREF key = picture.pixels[0];
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    while (x < picture.width) {
      while (x < picture.width && picture.pixels[y * picture.width + x] == key) ++x;
      const int start = x;
      while (x < picture.width && picture.pixels[y * picture.width + x] != key) ++x;
      if (x > start) {
        HRGN run = CreateRectRgn(start, y, x, y + 1);
        CombineRgn(region, region, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  return region;
}

LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    auto* picture = reinterpret_cast<Picture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (picture) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, picture->bitmap);
      BitBlt(dc, 0, 0, picture->width, picture->height, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    } else {
      FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND ShowBoard(Picture* picture, int left, int top, int width, int height, const Faults& faults) {
  const DWORD ex_style = faults.button ? 0 : WS_EX_TOOLWINDOW;
  HWND window = CreateWindowExW(ex_style, L"PktnProbeBoard", L"Form1", WS_POPUP, left, top, width,
                                height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture));
  if (picture && !faults.unshaped) SetWindowRgn(window, OpaqueRegion(*picture), TRUE);
  ShowWindow(window, faults.button ? SW_SHOW : SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  Faults faults;
  for (int i = 1; i < argc; ++i) {
    faults.unshaped |= std::strcmp(argv[i], "unshaped") == 0;
    faults.raised |= std::strcmp(argv[i], "raised") == 0;
    faults.button |= std::strcmp(argv[i], "button") == 0;
    faults.stray |= std::strcmp(argv[i], "stray") == 0;
  }
  static Picture boards[2];
  const std::wstring dir = ExeDirectory();
  if (!LoadPicture(dir + L"sprite0.bmp", boards[0]) ||
      !LoadPicture(dir + L"sprite1.bmp", boards[1])) {
    MessageBoxW(nullptr, L"sprite0.bmp or sprite1.bmp is missing", L"e2e_probe", MB_OK);
    return 1;
  }

  WNDCLASSW board_class{};
  board_class.lpfnWndProc = BoardProc;
  board_class.hInstance = GetModuleHandleW(nullptr);
  board_class.lpszClassName = L"PktnProbeBoard";
  board_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  RegisterClassW(&board_class);

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int sink = faults.raised ? 0 : 2;
  const int landing_left = 180 + static_cast<int>(GetTickCount() % 120);
  ShowBoard(&boards[0], 0, work.bottom - boards[0].height + sink, boards[0].width, boards[0].height,
            faults);
  ShowBoard(&boards[1], landing_left, work.bottom - boards[1].height + sink, boards[1].width,
            boards[1].height, faults);
  if (faults.stray) ShowBoard(nullptr, 320, work.bottom - 40, 1, 1, faults);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
