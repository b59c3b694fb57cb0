#include "toolkit/forms.h"

#include <algorithm>

#include "toolkit/app.h"
#include "toolkit/forms_internal.h"

namespace tk {

namespace {

struct Entry {
  std::unique_ptr<Form> form;
  Form** slot;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> loaded;
  return loaded;
}

// A form unloaded from inside one of its own handlers is still on the call stack, so its object
// lives on until the message loop is back at the top.
std::vector<std::unique_ptr<Form>>& graveyard() {
  static std::vector<std::unique_ptr<Form>> unloaded;
  return unloaded;
}

}  // namespace

void detail::adopt(std::unique_ptr<Form> form, Form** slot) {
  *slot = form.get();
  Form& adopted = *form;
  entries().push_back({std::move(form), slot});
  adopted.native();
}

std::vector<Form*> loadedForms() {
  std::vector<Form*> forms;
  for (const Entry& entry : entries()) forms.push_back(entry.form.get());
  return forms;
}

bool unload(Form& form, int unloadMode) {
  auto isThis = [&](const Entry& entry) { return entry.form.get() == &form; };
  if (std::find_if(entries().begin(), entries().end(), isThis) == entries().end()) return false;
  int cancel = 0;
  form.Form_QueryUnload(cancel, unloadMode);
  if (cancel != 0) return false;
  // The handler may have unloaded this very form already.
  auto it = std::find_if(entries().begin(), entries().end(), isThis);
  if (it == entries().end()) return true;
  form.destroyNative();
  *it->slot = nullptr;
  graveyard().push_back(std::move(it->form));
  entries().erase(it);
  return true;
}

void endSession() {
  static bool ending = false;
  // Ended again while the forms are being unloaded (a signal, the X server gone): no handler
  // runs twice, the rest go with the process.
  if (ending) endProcess(0);
  ending = true;
  struct Reset {
    ~Reset() { ending = false; }  // where ending the process unwinds, as on the in-memory desktop
  } reset;
  // A form's QueryUnload may end the process here; one unloading may take others with it.
  for (Form* form : loadedForms())
    if (detail::isLoaded(*form)) unload(*form, 2);
  // The session may have ended inside a handler that pumps messages. Back there, the rest of the
  // handler would touch its forms and load them afresh, and the process would never see its
  // last form go: it ends here instead.
  endProcess(0);
}

void detail::collectGarbage() {
  graveyard().clear();
}

void detail::discardAllForms() {
  // No handler runs: this is the end of the process, or of a test's program.
  for (Entry& entry : entries()) {
    *entry.slot = nullptr;
    graveyard().push_back(std::move(entry.form));
  }
  entries().clear();
  for (auto& form : graveyard()) form->destroyNative();
}

bool detail::isLoaded(const Form& form) {
  return std::any_of(entries().begin(), entries().end(),
                     [&](const Entry& entry) { return entry.form.get() == &form; });
}

}  // namespace tk
