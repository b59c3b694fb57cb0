// Modal dialogs on the in-memory desktop: the test's dialog driver plays the player while the
// dialog is open; the rest of the program's windows take no input meanwhile.
#include "toolkit/headless/dialogs.h"

#include <stdexcept>

#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/event_loop.h"
#include "toolkit/headless/window_table.h"

namespace hl::detail {

namespace {

struct DialogBook {
  std::function<void(OpenDialog&)> driver;
  std::vector<const tk::Form*> modal;  // innermost last
};

DialogBook& book() {
  static auto* dialogs = new DialogBook;
  return *dialogs;
}

class ShownDialog : public OpenDialog {
 public:
  explicit ShownDialog(tk::Form& form) : form_(form) {}

  tk::Form& form() override { return form_; }

  void key(Key key) override {
    // Escape has no cancel button to press: the dialog stays open.
    if (key != Key::Enter || !isOpen()) return;
    for (tk::Control* control : form_.controls()) {
      auto* button = dynamic_cast<tk::CommandButton*>(control);
      if (button != nullptr && button->isDefault && button->visible()) {
        button->click();
        return;
      }
    }
  }

  void clickButton(const std::string& name) override {
    if (!isOpen()) return;
    for (tk::Control* control : form_.controls()) {
      auto* button = dynamic_cast<tk::CommandButton*>(control);
      if (button != nullptr && button->name() == name) {
        button->click();
        return;
      }
    }
    throw std::invalid_argument("clickButton: " + form_.name() + " has no button " + name);
  }

  void closeBox() override {
    if (isOpen()) tk::unload(form_, 0);
  }

  void wait(std::int64_t ms) override { runLoop(hl::now() + std::max<std::int64_t>(ms, 0), {}); }

  bool isOpen() const override { return tk::detail::isLoaded(form_); }

 private:
  tk::Form& form_;
};

struct ModalScope {
  explicit ModalScope(const tk::Form& form) { book().modal.push_back(&form); }
  ~ModalScope() { book().modal.pop_back(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace

// The form's native window may be destroyed while this runs (the dialog unloads itself), so
// only the form, which outlives its unloading until the loop is back at the top, is used here.
void runModalDialog(tk::Form& form) {
  ProgramFrame frame;
  ModalScope scope(form);
  centreInWorkArea(form);
  form.show();
  if (HWND__* w = windowOf(form); w != nullptr && w->framed) w->tookFocus = true;
  ShownDialog dialog(form);
  if (book().driver) book().driver(dialog);
  // A driver that leaves the dialog open closes it with the close box, so no test can hang.
  if (tk::detail::isLoaded(form)) tk::unload(form, 0);
}

const tk::Form* modalForm() {
  return book().modal.empty() ? nullptr : book().modal.back();
}

void resetDialogs() {
  book() = DialogBook();
}

}  // namespace hl::detail

void hl::onDialog(std::function<void(OpenDialog&)> driver) {
  detail::book().driver = std::move(driver);
}
