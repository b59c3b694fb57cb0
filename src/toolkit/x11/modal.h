// The modal forms open now: while one is, the program's other windows take no input, as Windows
// disables them.
#pragma once

#include "toolkit/form.h"

namespace tk::x11 {

bool acceptsInput(const Form& form);
// A press on a window that takes no input brings the open modal form back to the player, also
// where the window manager minimised it against its hints.
void bringModalFormForward();

class ModalScope {
 public:
  explicit ModalScope(Form& form);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace tk::x11
