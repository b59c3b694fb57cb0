// Message boxes on the in-memory desktop are recorded and answered with OK at once.
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"

namespace hl::detail {

namespace {

std::vector<MessageBoxRecord>& messageBoxLog() {
  static auto* shown = new std::vector<MessageBoxRecord>;
  return *shown;
}

}  // namespace

void resetMessageBoxes() {
  messageBoxLog().clear();
}

}  // namespace hl::detail

const std::vector<hl::MessageBoxRecord>& hl::messageBoxes() {
  return detail::messageBoxLog();
}

void tk::messageBox(const std::string& text, const std::string& caption) {
  hl::detail::messageBoxLog().push_back({text, caption, hl::now()});
}
