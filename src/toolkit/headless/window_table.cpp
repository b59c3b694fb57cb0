/*
 * Keeps the window records behind the desktop's handles and the order in which the windows are
 * stacked. A handle is the address of its record, and lookups search only the live stack, so a
 * destroyed window is no longer found. Sizes and hit tests are worked out from the client size
 * plus the frame, and the public queries at the end build their answers from the same records.
 */
#include "toolkit/headless/window_table.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "toolkit/app.h"
#include "toolkit/forms_internal.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/standins/region_handles.h"

namespace hl::detail {

namespace {

struct WindowBook {
  std::vector<std::unique_ptr<HWND__>> all;  // every window ever created
  std::vector<HWND__*> stack;                // live windows, bottom first
};

// Never destroyed: forms held in the program's statics unhook their windows, regions and
// timers from it while the process exits.
WindowBook& book() {
  static auto* windows = new WindowBook;
  return *windows;
}

}  // namespace

HWND__* createWindowRecord(tk::Form& form) {
  auto window = std::make_unique<HWND__>();
  window->form = &form;
  window->framed = form.design().border != tk::Border::None;
  // Records live on the heap, so this address and the handle stay valid when the list grows.
  window->dc.window = window.get();
  HWND__* raw = window.get();
  book().all.push_back(std::move(window));
  // A new window starts at the top of the stacking order, hidden.
  book().stack.push_back(raw);
  return raw;
}

// The record stays in the list of all windows, so its address can't be given to a later window
// while a stale handle still names it.
void destroyWindowRecord(HWND__& window) {
  std::erase(book().stack, &window);
  standin::releaseFromWindow(window.region);
  window.region = nullptr;
  window.form = nullptr;
  window.visible = false;
  window.image.clear();
  window.image.shrink_to_fit();
  window.dc.clip.reset();
}

FrameInsets frameInsets(const HWND__& window) {
  if (!window.framed) return {};
  // A caption height of 20 gives 3, 23, 3, 3.
  return {kFrameBorder, kFrameBorder + hl::screen().captionHeight, kFrameBorder, kFrameBorder};
}

int outerWidth(const HWND__& window) {
  const FrameInsets f = frameInsets(window);
  return window.clientWidth + f.left + f.right;
}

int outerHeight(const HWND__& window) {
  const FrameInsets f = frameInsets(window);
  return window.clientHeight + f.top + f.bottom;
}

RECT closeBox(const HWND__& window) {
  if (!window.framed) return {0, 0, 0, 0};
  const int caption = hl::screen().captionHeight;
  const int right = outerWidth(window) - kFrameBorder - 2;
  const int top = kFrameBorder + 2;
  // With a client width of 100 and a caption of 20, the outer width is 106 and the box is 85, 5,
  // 101, 21. The size never falls below one pixel.
  const int size = std::max(caption - 4, 1);
  return {right - size, top, right, top + size};
}

// Only compares addresses and doesn't read through the handle, so a stale one is harmless here.
HWND__* liveWindow(HWND handle) {
  for (HWND__* window : book().stack)
    if (window == handle) return window;
  return nullptr;
}

HWND__* windowOf(const tk::Form& form) {
  for (HWND__* window : book().stack)
    if (window->form == &form) return window;
  return nullptr;
}

HWND__* windowOfDC(HDC dc) {
  for (HWND__* window : book().stack)
    if (&window->dc == dc) return window;
  return nullptr;
}

std::vector<HWND__*> stackingTopFirst() {
  return std::vector<HWND__*>(book().stack.rbegin(), book().stack.rend());
}

// The window must be live, since this would put a destroyed one back on the stack.
void raise(HWND__& window) {
  std::erase(book().stack, &window);
  book().stack.push_back(&window);
}

void centreInWorkArea(tk::Form& form) {
  HWND__* window = windowOf(form);
  if (window == nullptr) return;
  const RECT& area = hl::screen().workArea;
  // An outer width of 106 in a work area from 0 to 800 gives x = 347.
  const int x = area.left + (area.right - area.left - outerWidth(*window)) / 2;
  const int y = area.top + (area.bottom - area.top - outerHeight(*window)) / 2;
  // Through the form, so that its left and top in twips say where it is.
  form.move(static_cast<int>(std::lround(x * tk::twipsPerPixelX())),
            static_cast<int>(std::lround(y * tk::twipsPerPixelY())));
}

// Frees the records of destroyed windows too, so the forms must have let go of theirs before.
void resetWindows() {
  book() = WindowBook();
}

}  // namespace hl::detail

namespace hl {

std::vector<WindowState> windows() {
  std::vector<WindowState> states;
  for (HWND__* w : detail::stackingTopFirst()) {
    if (!tk::detail::isLoaded(*w->form)) continue;
    WindowState s;
    s.name = w->form->name();
    s.hwnd = w;
    s.x = w->x;
    s.y = w->y;
    s.width = detail::outerWidth(*w);
    s.height = detail::outerHeight(*w);
    s.visible = w->visible;
    s.hasRegion = w->region != nullptr;
    s.taskbarButton = w->visible && w->form->design().taskbarButton;
    s.tookFocus = w->tookFocus;
    states.push_back(std::move(s));
  }
  return states;
}

std::optional<WindowState> window(const std::string& name) {
  // The list is a temporary that lives as long as the loop, so the match can be moved out of it.
  for (WindowState& s : windows())
    if (s.name == name) return std::move(s);
  return std::nullopt;
}

bool regionContains(HWND handle, int x, int y) {
  const HWND__* w = detail::liveWindow(handle);
  if (w == nullptr) return false;
  // Checked before the region, which may reach beyond the window.
  if (x < 0 || y < 0 || x >= detail::outerWidth(*w) || y >= detail::outerHeight(*w)) return false;
  const HRGN__* region = standin::anyRegion(w->region);
  return region == nullptr || region->shape.contains(x, y);
}

}  // namespace hl
