#include "toolkit/win32/popup_menu.h"

#include <map>
#include <vector>

#include "toolkit/menu.h"
#include "toolkit/win32/text.h"
#include "toolkit/win32/window.h"

namespace tk::win32 {

namespace {

// The HMENU tree of one popup, with the way back from menu handles and command ids to items.
class MenuTracker {
 public:
  explicit MenuTracker(MenuItem& root) : root_(build(root)) {}
  ~MenuTracker() { DestroyMenu(root_); }
  MenuTracker(const MenuTracker&) = delete;
  MenuTracker& operator=(const MenuTracker&) = delete;

  HMENU handle() const { return root_; }

  MenuItem* command(UINT id) const {
    if (id == 0 || id > commands_.size()) return nullptr;
    return commands_[id - 1];
  }

  void initPopup(HMENU menu) {
    auto it = popups_.find(menu);
    if (it == popups_.end()) return;
    MenuItem& title = *it->second;
    if (menu != root_) title.click();
    refreshCaptions(menu, title);
  }

 private:
  HMENU build(MenuItem& item) {
    HMENU menu = CreatePopupMenu();
    popups_[menu] = &item;
    for (MenuItem* child : item.children()) {
      const std::wstring caption = widen(child->caption());
      if (child->isSeparator()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else if (child->hasSubmenu()) {
        AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(build(*child)),
                    caption.c_str());
      } else {
        commands_.push_back(child);
        AppendMenuW(menu, MF_STRING, commands_.size(), caption.c_str());
      }
    }
    return menu;
  }

  static void refreshCaptions(HMENU menu, const MenuItem& title) {
    UINT position = 0;
    for (const MenuItem* child : title.children()) {
      if (!child->isSeparator()) {
        std::wstring caption = widen(child->caption());
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.fType = MFT_STRING;
        info.dwTypeData = caption.data();
        SetMenuItemInfoW(menu, position, TRUE, &info);
      }
      ++position;
    }
  }

  std::map<HMENU, MenuItem*> popups_;
  std::vector<MenuItem*> commands_;  // command id = position + 1
  HMENU root_;
};

MenuTracker* activeTracker = nullptr;

}  // namespace

void initMenuPopup(HMENU menu) {
  if (activeTracker) activeTracker->initPopup(menu);
}

void Window::popupMenu(MenuItem& root) {
  MenuItem* chosen = nullptr;
  {
    MenuTracker tracker(root);
    POINT at{};
    GetCursorPos(&at);
    HWND owner = hwnd();
    // Without the foreground the menu would not close on a click elsewhere.
    SetForegroundWindow(owner);
    applyPendingWindowChanges();
    activeTracker = &tracker;
    const UINT id = static_cast<UINT>(
        TrackPopupMenu(tracker.handle(), TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr));
    activeTracker = nullptr;
    PostMessageW(owner, WM_NULL, 0, 0);
    chosen = tracker.command(id);
  }
  // The menu is gone before the command runs: the command may open a dialog or end it all.
  if (chosen) chosen->click();
}

}  // namespace tk::win32
