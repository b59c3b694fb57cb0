// The modal forms open now: while one is, the program's other windows take no input, as Windows
// disables them.
#pragma once

#include "toolkit/form.h"

namespace tk::os {

bool acceptsInput(const Form& form);

class ModalScope {
 public:
  explicit ModalScope(const Form& form);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace tk::os
