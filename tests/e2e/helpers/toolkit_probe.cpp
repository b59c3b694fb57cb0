// The Windows toolkit's timers, deferred window changes and windows made when first needed, checked
// on the real window system: each check prints "ok NAME" or "FAIL NAME: what was seen", the last
// line is "done", and the exit code counts the failures. Times are far apart (a tick due or not due
// by a hundred milliseconds or more), so that a loaded machine cannot turn a right answer into a
// wrong one.
#include <windows.h>
// after windows.h, which it needs
#include <imm.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "timer_checks.h"
#include "toolkit/app.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

namespace {

using probe::count;
using probe::pumpUntil;
using probe::report;

tk::FormDesign probeDesign(const char* name) {
  tk::FormDesign design;
  design.name = name;
  design.width = 32 * 15;
  design.height = 32 * 15;
  return design;
}

// Runs the program's loop for a while, for the window system to catch up.
void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}

RECT windowRect(tk::Form& form) {
  RECT r{};
  GetWindowRect(form.hWnd(), &r);
  return r;
}

std::string describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

void movesReachTheWindow() {
  tk::Form form(probeDesign("mover"));
  form.move(100 * 15, 200 * 15);
  form.show();
  tk::doEvents();
  form.move(140 * 15, 210 * 15);
  tk::doEvents();
  RECT r = windowRect(form);
  report("a-move-reaches-the-window-by-the-next-doEvents", r.left == 140 && r.top == 210,
         describe(r));

  form.move(300 * 15, 300 * 15);
  form.move(140 * 15, 210 * 15);  // and back before the program looks at its messages
  tk::doEvents();
  r = windowRect(form);
  report("a-move-and-back-leaves-the-window", r.left == 140 && r.top == 210, describe(r));

  form.move(160 * 15, 220 * 15);
  form.setWidth(48 * 15);  // a new size goes at once, with the position waiting before it
  r = windowRect(form);
  RECT client{};
  GetClientRect(form.hWnd(), &client);
  report("a-resize-goes-at-once-with-the-move", r.left == 160 && r.top == 220 && client.right == 48,
         describe(r) + ", client width " + std::to_string(client.right));

  form.move(170 * 15, 230 * 15);
  form.hide();
  form.show();
  r = windowRect(form);
  report("showing-applies-a-waiting-move", r.left == 170 && r.top == 230, describe(r));
}

// Draws red over the whole of a probe form's 32 x 32 image.
void paintRed(tk::Form& form) {
  const RECT all{0, 0, 32, 32};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(form.hDC(), &all, red);
  DeleteObject(red);
}

COLORREF screenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF seen = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return seen;
}

bool isAbove(HWND upper, HWND lower) {
  for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
    if (w == upper) return true;
  return false;
}

// A form's window is made when it is first needed; what the form was told before must be there.
void aFormReadiedWhileHidden() {
  tk::Form early(probeDesign("early"));
  early.setAutoRedraw(true);
  early.move(200 * 15, 100 * 15);
  paintRed(early);
  tk::Form late(probeDesign("late"));
  late.move(400 * 15, 100 * 15);
  late.show();
  early.show();
  pumpFor(300);
  const RECT r = windowRect(early);
  report("a-form-placed-while-hidden-shows-there",
         r.left == 200 && r.top == 100 && r.right - r.left == 32, describe(r));
  const COLORREF seen = screenPixel(216, 116);
  report("a-form-drawn-on-while-hidden-shows-the-drawing", seen == RGB(255, 0, 0),
         "colour " + std::to_string(seen));
  report("a-form-loaded-first-stands-under-later-ones", isAbove(late.hWnd(), early.hWnd()),
         "the later form is not above it");
  SetForegroundWindow(early.hWnd());
  pumpFor(200);
  report("no-input-method-for-the-forms",
         ImmGetDefaultIMEWnd(early.hWnd()) == nullptr && GetModuleHandleW(L"ole32.dll") == nullptr,
         "an input method window or COM came with the activation");
}

// Cls clears the whole image to the form's own colour, over drawing and under a selected clip,
// and the window shows it; a colour whose red and blue differ shows a swap.
void clsFillsWithTheBackColour() {
  tk::FormDesign design = probeDesign("cleared");
  design.backColour = RGB(0x12, 0x34, 0x56);
  tk::Form form(design);
  form.setAutoRedraw(true);
  form.move(300 * 15, 100 * 15);
  paintRed(form);
  HRGN corner = CreateRectRgn(0, 0, 4, 4);
  SelectClipRgn(form.hDC(), corner);
  form.cls();
  SelectClipRgn(form.hDC(), nullptr);
  DeleteObject(corner);
  int wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (GetPixel(form.hDC(), x, y) != RGB(0x12, 0x34, 0x56)) ++wrong;
  report("cls-fills-the-whole-image-with-the-back-colour", wrong == 0,
         count("pixels of another colour", wrong));
  form.show();
  pumpFor(300);
  const COLORREF seen = screenPixel(316, 116);
  report("the-window-shows-the-cleared-image", seen == RGB(0x12, 0x34, 0x56),
         "colour " + std::to_string(seen));
}

// Nothing to report: the program must simply get past it.
void aWindowGoneWithAMoveWaiting() {
  {
    tk::Form form(probeDesign("gone"));
    form.show();
    tk::doEvents();
    form.move(50 * 15, 60 * 15);
  }
  tk::doEvents();
}

// A message box gives the activation back to the form it came from before it goes; destroyed
// first, it would leave the system to activate some other window, here a plain window of
// another class that stands in for another program's. OK is pressed from another thread.
void aMessageBoxGivesTheActivationBack() {
  WNDCLASSW cls{};
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"ProbeNeighbour";
  RegisterClassW(&cls);
  HWND neighbour =
      CreateWindowExW(0, cls.lpszClassName, L"neighbour", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500,
                      300, 200, 100, nullptr, nullptr, cls.hInstance, nullptr);
  tk::Form form(probeDesign("boxed"));
  form.move(500 * 15, 250 * 15);
  form.show();
  SetForegroundWindow(form.hWnd());
  pumpFor(200);
  const bool activeBefore = GetForegroundWindow() == form.hWnd();
  std::thread presser([] {
    for (int i = 0; i < 500; ++i) {
      if (HWND box = FindWindowW(L"#32770", L"probe box")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
  tk::messageBox("OK is pressed for you", "probe box");
  presser.join();
  pumpFor(200);
  const HWND foreground = GetForegroundWindow();
  report("a-message-box-gives-the-activation-back",
         activeBefore && foreground == form.hWnd() && IsWindowEnabled(form.hWnd()),
         std::string(activeBefore ? "" : "the form was not active before the box; ") +
             (foreground == neighbour ? "the other window has the activation" : "") +
             (IsWindowEnabled(form.hWnd()) ? "" : "; the form is disabled"));
  DestroyWindow(neighbour);
}

}  // namespace

int main() {
  probe::checkTimerRules();
  movesReachTheWindow();
  aFormReadiedWhileHidden();
  clsFillsWithTheBackColour();
  aWindowGoneWithAMoveWaiting();
  aMessageBoxGivesTheActivationBack();
  std::printf("done\n");
  return probe::failures();
}
