// The modal forms open now: while one is, the program's other windows take no input, as Windows
// disables them.
#pragma once

#include "toolkit/form.h"

namespace tk::os {

bool acceptsInput(const Form& form);
// The modal form opened last and still open, or null.
Form* topModalForm();

class ModalScope {
 public:
  explicit ModalScope(Form& form);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace tk::os
