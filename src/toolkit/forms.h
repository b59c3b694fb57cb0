// The set of loaded forms. Each form exists at most once, is created on first touch through its
// FormRef, and lives until it is unloaded; a later touch creates it afresh.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/form.h"

namespace tk {

namespace detail {
void adopt(std::unique_ptr<Form> form, Form** slot);
}

// The loaded forms, in the order they were loaded.
std::vector<Form*> loadedForms();

// Unloads a form: its Form_QueryUnload runs first (unloadMode 1: by code; 0: by its close box)
// and may refuse. Returns whether the form was unloaded.
bool unload(Form& form, int unloadMode = 1);

// The session ends (a log-off, a shut-down, a close by the system's restart of programs): every
// loaded form is unloaded in turn (unloadMode 2), then the process ends.
[[noreturn]] void endSession();

template <class T>
class FormRef {
 public:
  T& get() {
    if (!form_) {
      auto created = std::make_unique<T>();
      T* raw = created.get();
      detail::adopt(std::move(created), &form_);
      raw->Form_Load();
    }
    return static_cast<T&>(*form_);
  }
  T* operator->() { return &get(); }
  T& operator*() { return get(); }
  bool isLoaded() const { return form_ != nullptr; }

 private:
  Form* form_ = nullptr;
};

}  // namespace tk
