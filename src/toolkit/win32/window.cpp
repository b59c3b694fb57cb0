#include "toolkit/win32/window.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/screen_change.h"
#include "toolkit/win32/colour.h"
#include "toolkit/win32/control_painter.h"
#include "toolkit/win32/message_pump.h"
#include "toolkit/win32/native_picture.h"
#include "toolkit/win32/popup_menu.h"
#include "toolkit/win32/text.h"

namespace tk::win32 {

namespace {

const wchar_t kOwnerClass[] = L"PKTNOwner";

struct Styles {
  DWORD style;
  DWORD exStyle;
};

Styles stylesFor(const FormDesign& design) {
  DWORD style = WS_CLIPCHILDREN;
  DWORD exStyle = 0;
  switch (design.border) {
    case Border::None:
      style |= WS_POPUP;
      break;
    case Border::Sizable:
      style |= WS_OVERLAPPEDWINDOW;
      break;
    case Border::FixedDialog:  // no minimise or maximise box, not resizable
      style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (!design.minButton) style &= ~WS_MINIMIZEBOX;
  if (!design.maxButton) style &= ~WS_MAXIMIZEBOX;
  if (design.taskbarButton)
    exStyle |= WS_EX_APPWINDOW;
  else if (design.border == Border::None)
    exStyle |= WS_EX_TOOLWINDOW;
  return {style, exStyle};
}

// A framed window without a taskbar button is owned by this hidden window, which keeps the
// full caption that a tool window would lose.
HWND hiddenOwner() {
  static HWND owner = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kOwnerClass;
    RegisterClassExW(&cls);
    return CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, cls.hInstance, nullptr);
  }();
  return owner;
}

void setIcon(HWND hwnd, int iconId) {
  if (iconId == 0) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (auto [which, size] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
    HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, LR_SHARED);
    if (icon) SendMessageW(hwnd, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
}

// Every form's window object, in the order the forms made them: the order of the windows from
// the bottom up.
std::vector<Window*>& createdWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// The game reads no typed text. Left on, the input method would start COM in the process at
// the first activation of a window (under Wine 0.7 MB of libraries, loaded in mid-game).
void turnOffInputMethod() {
  static const bool off = ImmDisableIME(static_cast<DWORD>(-1));
  (void)off;
}

// The buffer every paint is composed in, at least the given size; kept from paint to paint, as a
// DIB made and freed for each one cost Wine a quarter of a millisecond.
HDC composeBuffer(int width, int height) {
  static PersistentImage buffer;
  if (buffer.width() < width || buffer.height() < height)
    buffer.resize(std::max(width, buffer.width()), std::max(height, buffer.height()), 0);
  return buffer.dc();
}

// The windows with a change waiting.
std::vector<Window*>& pendingWindows() {
  static std::vector<Window*> windows;
  return windows;
}

MouseButton buttonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

}  // namespace

const wchar_t* Window::className() {
  static const wchar_t* name = [] {
    static const wchar_t kName[] = L"PKTNForm";
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    // Every window keeps a device context of its own. A shared one stays tied to the window
    // that drew last, and Wine takes it back at that window's next move or change of shape,
    // looking at its display devices to do so: three server round trips of every walk step.
    // Nothing but finished pictures is copied onto a window's context, so none of its state
    // carries from one paint to the next.
    cls.style = CS_OWNDC;
    cls.lpfnWndProc = windowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    cls.lpszClassName = kName;
    RegisterClassExW(&cls);
    return kName;
  }();
  return name;
}

Window::Window(Form& form) : form_(form) {
  createdWindows().push_back(this);
}

Window::~Window() {
  std::erase(pendingWindows(), this);
  std::erase(createdWindows(), this);
  if (!hwnd_) return;
  endModal();
  // Unhooked first: the messages of the destruction must not reach a half-destroyed object.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

HWND Window::hwnd() {
  realise();
  return hwnd_;
}

void Window::realise() {
  if (realised_) return;
  realised_ = true;
  turnOffInputMethod();
  const FormDesign& design = form_.design();
  const Styles styles = stylesFor(design);
  HWND owner = design.border != Border::None && !design.taskbarButton ? hiddenOwner() : nullptr;
  // Made at the bounds the form was given, so that the image already drawn keeps its size.
  const RECT outer = outerRect(bounds_);
  CreateWindowExW(styles.exStyle, className(), widen(design.caption).c_str(), styles.style,
                  outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, owner,
                  nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  setIcon(hwnd_, design.iconId);
  fitImageToClient();
  buttons_.sync(hwnd_, form_);
  // In the stack where it would have been had it been made with its form: under every window
  // made after it.
  const auto& windows = createdWindows();
  const auto self = std::find(windows.begin(), windows.end(), this);
  const auto above = std::find_if(self + 1, windows.end(), [](Window* w) { return w->hwnd_; });
  if (above != windows.end())
    SetWindowPos(hwnd_, (*above)->hwnd_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Window::framed() const {
  return form_.design().border != Border::None;
}

RECT Window::outerRect(const RECT& client) const {
  RECT outer = client;
  if (!framed()) return outer;
  // The window's own styles once it exists: the system adds some of its own to those asked for.
  Styles styles = stylesFor(form_.design());
  if (hwnd_) {
    styles.style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    styles.exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  }
  AdjustWindowRectEx(&outer, styles.style, FALSE, styles.exStyle);
  return outer;
}

void Window::setBounds(int xPixels, int yPixels, int widthPixels, int heightPixels) {
  const RECT client{xPixels, yPixels, xPixels + widthPixels, yPixels + heightPixels};
  if (!hwnd_) {
    bounds_ = client;
    if (widthPixels != image_.width() || heightPixels != image_.height())
      image_.resize(widthPixels, heightPixels, resolveColour(form_.design().backColour));
    return;
  }
  const RECT outer = outerRect(client);
  RECT now{};
  GetWindowRect(hwnd_, &now);
  const bool sameSize = outer.right - outer.left == now.right - now.left &&
                        outer.bottom - outer.top == now.bottom - now.top;
  if (sameSize) {
    movePending_ = outer.left != now.left || outer.top != now.top;
    pendingPosition_ = POINT{outer.left, outer.top};
    updatePending();
    return;
  }
  movePending_ = false;
  updatePending();
  SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::applyPendingChanges() {
  if (!hwnd_) {
    movePending_ = false;
    dirty_ = RECT{};
    updatePending();
    return;
  }
  if (movePending_) {
    movePending_ = false;
    SetWindowPos(hwnd_, nullptr, pendingPosition_.x, pendingPosition_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!IsRectEmpty(&dirty_)) {
    const RECT area = dirty_;
    dirty_ = RECT{};
    if (IsWindowVisible(hwnd_)) {
      HDC dc = GetDC(hwnd_);
      compose(dc, area);
      ReleaseDC(hwnd_, dc);
    } else {
      InvalidateRect(hwnd_, &area, FALSE);
    }
  }
  updatePending();
}

void Window::updatePending() {
  const bool pending = movePending_ || !IsRectEmpty(&dirty_);
  auto& windows = pendingWindows();
  const auto it = std::find(windows.begin(), windows.end(), this);
  if (pending && it == windows.end()) windows.push_back(this);
  if (!pending && it != windows.end()) windows.erase(it);
}

void Window::setVisible(bool visible) {
  if (!visible && !hwnd_) return;
  realise();
  applyPendingChanges();
  if (!visible)
    ShowWindow(hwnd_, SW_HIDE);
  else
    ShowWindow(hwnd_, framed() ? SW_SHOW : SW_SHOWNOACTIVATE);
}

void Window::clearImage(Colour colour) {
  image_.fill(resolveColour(colour));
}

void Window::drawPicture(const Picture& picture, int xPixels, int yPixels) {
  win32::drawPicture(image_.dc(), picture, xPixels, yPixels);
}

void Window::invalidate() {
  if (!hwnd_) return;  // a window not made yet is painted whole when it is first shown
  RECT client{};
  GetClientRect(hwnd_, &client);
  invalidateArea(0, 0, client.right, client.bottom);
}

void Window::invalidateArea(int xPixels, int yPixels, int widthPixels, int heightPixels) {
  if (!hwnd_) return;
  buttons_.sync(hwnd_, form_);
  const RECT area{xPixels, yPixels, xPixels + widthPixels, yPixels + heightPixels};
  if (IsRectEmpty(&area)) return;
  UnionRect(&dirty_, &dirty_, &area);
  updatePending();
}

void Window::fitImageToClient() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (client.right != image_.width() || client.bottom != image_.height())
    image_.resize(client.right, client.bottom, resolveColour(form_.design().backColour));
}

void Window::paint() {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(hwnd_, &ps);
  compose(screen, ps.rcPaint);
  EndPaint(hwnd_, &ps);
}

void Window::compose(HDC target, const RECT& area) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT part{};
  if (!IntersectRect(&part, &area, &client)) return;
  const int width = part.right - part.left;
  const int height = part.bottom - part.top;
  // Composed off screen, so a label never flickers through its background; in a DIB like the
  // persistent image, as a bitmap compatible with the screen costs Wine a look at its display
  // devices on every paint. The part is drawn at the buffer's corner, its origin moved there so
  // that everything draws at its place in the window.
  HDC buffer = composeBuffer(width, height);
  const int saved = SaveDC(buffer);
  SetViewportOrgEx(buffer, -part.left, -part.top, nullptr);
  if (form_.autoRedraw()) {
    BitBlt(buffer, part.left, part.top, width, height, image_.dc(), part.left, part.top, SRCCOPY);
  } else {
    HBRUSH brush = CreateSolidBrush(resolveColour(form_.design().backColour));
    FillRect(buffer, &part, brush);
    DeleteObject(brush);
  }
  drawControls(buffer, form_, part);
  BitBlt(target, part.left, part.top, width, height, buffer, part.left, part.top, SRCCOPY);
  RestoreDC(buffer, saved);
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
  return window->handle(message, wParam, lParam);
}

// A handler of the program may unload this form, and with it destroy this object: after
// calling one, nothing here touches a member.
LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_NCPAINT:
    case WM_NCCALCSIZE:
      // A borderless window has no frame to paint, and its client area is the whole window.
      // Wine's default handling would find the same at a cost on every move and change of
      // shape: it fetches the visible region for the frame, and the client-area sum took a
      // sixth of a millisecond off every SetWindowRgn when answered here.
      if (!framed()) return 0;
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_PAINT:
      paint();
      return 0;
    case WM_SIZE:
      fitImageToClient();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      form_.mouseDown(buttonOf(message), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (CommandButton* button = buttons_.byId(LOWORD(wParam))) button->click();
      }
      return 0;  // IDCANCEL from the dialog manager lands here too: Escape does nothing
    case DM_GETDEFID:
      if (const int id = buttons_.defaultId()) return MAKELRESULT(id, DC_HASDEFID);
      return 0;
    case WM_INITMENUPOPUP:
      initMenuPopup(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_CLOSE:
      unload(form_, 0);
      wakeMessageLoop();
      return 0;
    case WM_DISPLAYCHANGE:
      screenChanged();
      return 0;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) screenChanged();
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) tk::endSession();
      return 0;
    case WM_NCDESTROY: {
      // Destroyed by someone else than this object: the form is unloaded with it.
      HWND hwnd = hwnd_;
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      unload(form_, 0);
      wakeMessageLoop();
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void Window::screenChanged() {
  // Every top-level window of the program hears of the change: the game hears once, from the
  // loop, which wakes for it also when the news came as a message sent from another thread.
  tk::detail::screenChanged();
  wakeMessageLoop();
}

void applyPendingWindowChanges() {
  // Applying a change sends the window messages, which may change the list: it is taken first.
  const std::vector<Window*> windows = pendingWindows();
  for (Window* window : windows) {
    const auto& still = pendingWindows();
    if (std::find(still.begin(), still.end(), window) != still.end()) window->applyPendingChanges();
  }
}

}  // namespace tk::win32

namespace tk::backend {

std::unique_ptr<NativeWindow> createWindow(Form& form) {
  return std::make_unique<win32::Window>(form);
}

}  // namespace tk::backend
