#include "toolkit/linux/modal.h"

#include <vector>

namespace tk::os {

namespace {

std::vector<const Form*>& modalForms() {
  static auto* forms = new std::vector<const Form*>;
  return *forms;
}

}  // namespace

bool acceptsInput(const Form& form) {
  return modalForms().empty() || modalForms().back() == &form;
}

ModalScope::ModalScope(const Form& form) {
  modalForms().push_back(&form);
}

ModalScope::~ModalScope() {
  modalForms().pop_back();
}

}  // namespace tk::os
