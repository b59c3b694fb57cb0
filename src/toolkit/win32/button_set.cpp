/*
 * Keeps one child window per command button by comparing the form's controls with what each entry
 * last showed, so that only differences reach the system. sync drops entries first, then creates
 * or updates the others. The lookups read the entries it leaves, and the two for the default
 * button follow the control pointers, so sync must run after a button leaves the form and before
 * they are used.
 */
#include "toolkit/win32/button_set.h"

#include <algorithm>

#include "toolkit/geometry.h"
#include "toolkit/win32/fonts.h"
#include "toolkit/win32/text.h"

namespace tk::win32 {

namespace {

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void ButtonSet::sync(HWND parent, const Form& form) {
  const auto& controls = form.controls();
  // A control that has left the form may no longer exist, so its pointer is only compared here,
  // not followed.
  std::erase_if(entries_, [&](const Entry& entry) {
    const bool gone = std::find(controls.begin(), controls.end(), entry.control) == controls.end();
    if (gone) DestroyWindow(entry.hwnd);
    return gone;
  });
  for (Control* control : controls) {
    auto* button = dynamic_cast<CommandButton*>(control);
    if (!button) continue;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.control == button; });
    const RECT bounds = pixelRect(*button);
    if (it == entries_.end()) {
      const DWORD style =
          WS_CHILD | WS_TABSTOP | (button->isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      const int id = nextId_++;
      HWND hwnd = CreateWindowExW(
          0, L"BUTTON", widen(button->caption).c_str(), style, bounds.left, bounds.top,
          bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(button->font)), FALSE);
      // Recorded as hidden because the style lacks WS_VISIBLE: the last check below then shows the
      // button if its control is visible.
      entries_.push_back({button, hwnd, id, button->caption, bounds, false});
      // push_back may move the entries, so the iterator is taken afresh.
      it = std::prev(entries_.end());
    }
    if (it->caption != button->caption) {
      it->caption = button->caption;
      SetWindowTextW(it->hwnd, widen(button->caption).c_str());
    }
    if (!sameRect(it->bounds, bounds)) {
      it->bounds = bounds;
      SetWindowPos(it->hwnd, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (it->visible != button->visible()) {
      it->visible = button->visible();
      ShowWindow(it->hwnd, it->visible ? SW_SHOWNA : SW_HIDE);
    }
  }
}

CommandButton* ButtonSet::byId(int id) const {
  for (const Entry& entry : entries_)
    if (entry.id == id) return entry.control;
  return nullptr;
}

// 0 can't be mistaken for a button, since ids count up from 1000.
int ButtonSet::defaultId() const {
  for (const Entry& entry : entries_)
    if (entry.control->isDefault) return entry.id;
  return 0;
}

HWND ButtonSet::defaultButton() const {
  for (const Entry& entry : entries_)
    if (entry.control->isDefault) return entry.hwnd;
  return nullptr;
}

}  // namespace tk::win32
