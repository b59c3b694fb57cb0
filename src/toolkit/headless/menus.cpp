// Popup menus on the in-memory desktop: the test's menu driver plays the player while the menu
// is open, and nothing else is dispatched meanwhile.
#include <stdexcept>

#include "toolkit/headless/desktop.h"
#include "toolkit/headless/dialogs.h"
#include "toolkit/headless/event_loop.h"

namespace hl::detail {

namespace {

std::function<void(OpenMenu&)>& menuDriver() {
  static auto* driver = new std::function<void(OpenMenu&)>;
  return *driver;
}

class PoppedMenu : public OpenMenu {
 public:
  PoppedMenu(tk::MenuItem& root, POINT position) : root_(root), position_(position) {
    levels_.push_back(&root);
  }

  POINT position() const override { return position_; }
  const tk::MenuItem& root() const override { return root_; }

  void openSubmenu(const std::string& name) override {
    tk::MenuItem& title = shown(name, -1, "openSubmenu");
    if (!title.hasSubmenu())
      throw std::invalid_argument("openSubmenu: " + name + " has no submenu");
    title.click();
    levels_.push_back(&title);
  }

  void choose(const std::string& name, int index) override {
    tk::MenuItem& item = shown(name, index, "choose");
    if (item.hasSubmenu() || item.isSeparator())
      throw std::invalid_argument("choose: " + name + " is not a command");
    chosen_ = &item;
    closed_ = true;
  }

  void dismiss() override { closed_ = true; }

  tk::MenuItem* chosen() const { return chosen_; }

 private:
  // An item the player can see: on the menu itself or on a submenu opened so far.
  tk::MenuItem& shown(const std::string& name, int index, const char* call) {
    if (closed_) throw std::logic_error(std::string(call) + ": the menu is closed");
    for (tk::MenuItem* level : levels_)
      for (tk::MenuItem* item : level->children())
        if (item->name() == name && (index < 0 || item->index() == index)) return *item;
    throw std::invalid_argument(std::string(call) + ": no item " + name + " is shown");
  }

  tk::MenuItem& root_;
  POINT position_;
  std::vector<tk::MenuItem*> levels_;
  tk::MenuItem* chosen_ = nullptr;
  bool closed_ = false;
};

}  // namespace

void runPopupMenu(tk::MenuItem& root) {
  ProgramFrame frame;
  PoppedMenu menu(root, cursorPosition());
  {
    MenuLoop open;
    if (menuDriver()) menuDriver()(menu);
  }
  // The menu has closed; the chosen command's handler runs before the call returns.
  if (tk::MenuItem* item = menu.chosen()) item->click();
}

void resetMenus() {
  menuDriver() = nullptr;
}

}  // namespace hl::detail

void hl::onMenu(std::function<void(OpenMenu&)> driver) {
  detail::menuDriver() = std::move(driver);
}
