/*
 * Keeps a stack of the open modal forms, pushed and popped by ModalScope; only the top one takes
 * input, or any form when the stack is empty.
 */
#include "toolkit/linux/modal.h"

#include <vector>

namespace tk::os {

namespace {

std::vector<Form*>& modalForms() {
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static auto* forms = new std::vector<Form*>;
  return *forms;
}

}  // namespace

bool acceptsInput(const Form& form) {
  return modalForms().empty() || modalForms().back() == &form;
}

Form* topModalForm() {
  return modalForms().empty() ? nullptr : modalForms().back();
}

ModalScope::ModalScope(Form& form) {
  modalForms().push_back(&form);
}

ModalScope::~ModalScope() {
  // Removes the last entry whichever form it is, so scopes must end in the reverse order of their
  // start.
  modalForms().pop_back();
}

}  // namespace tk::os
