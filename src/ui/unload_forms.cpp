#include "ui/unload_forms.h"

#include "toolkit/app.h"
#include "toolkit/forms.h"

void UnloadOtherForms(const std::string& keep) {
  RGN_UnloadForms(keep);
}

void ShutDown(const std::string& keep) {
  UnloadOtherForms(keep);
  tk::endProcess(0);
}

void RGN_UnloadForms(const std::string& keep) {
  // The list shrinks as windows go, so walk a copy of it.
  for (tk::Form* form : tk::loadedForms())
    if (form->name() != keep) tk::unload(*form);
}
