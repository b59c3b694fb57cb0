// Where the executable lies on the in-memory desktop: wherever the test put it.
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace tk {

std::string appPath() {
  return hl::detail::world().directory;
}
std::string exeTitle() {
  return hl::detail::world().title;
}

}  // namespace tk

void hl::setExecutable(const std::string& directory, const std::string& title) {
  detail::world().directory = directory;
  detail::world().title = title;
}
