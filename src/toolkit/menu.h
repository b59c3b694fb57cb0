// Menu items: a tree whose root is popped up with Form::popupMenu.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tk {

class MenuItem {
 public:
  MenuItem(std::string name, std::string caption, int index = -1)
      : name_(std::move(name)), caption_(std::move(caption)), index_(index) {}
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& name() const { return name_; }
  int index() const { return index_; }
  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption) { caption_ = std::move(caption); }
  bool isSeparator() const { return caption_ == "-"; }

  void add(MenuItem& child) { children_.push_back(&child); }
  const std::vector<MenuItem*>& children() const { return children_; }
  bool hasSubmenu() const { return !children_.empty(); }

  // For a command: runs when it is chosen. For a submenu title: runs each time the submenu is
  // about to open, before its items are drawn.
  std::function<void()> onClick;
  void click() {
    if (onClick) onClick();
  }

 private:
  std::string name_;
  std::string caption_;
  int index_;
  std::vector<MenuItem*> children_;
};

}  // namespace tk
