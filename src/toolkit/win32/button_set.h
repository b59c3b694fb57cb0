// The command buttons of a form, as real BUTTON child windows kept in step with the controls.
#pragma once

#include <string>
#include <vector>

#include "toolkit/form.h"
#include "winapi.h"

namespace tk::win32 {

class ButtonSet {
 public:
  // Creates, moves, relabels, shows or hides the child windows to match the form's buttons.
  void sync(HWND parent, const Form& form);
  CommandButton* byId(int id) const;
  // The control id of the default button, 0 if there is none.
  int defaultId() const;
  HWND defaultButton() const;

 private:
  struct Entry {
    CommandButton* control;
    HWND hwnd;
    int id;
    std::string caption;
    RECT bounds;
    bool visible;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1000;  // clear of IDOK and IDCANCEL, which the dialog manager sends on its own
};

}  // namespace tk::win32
