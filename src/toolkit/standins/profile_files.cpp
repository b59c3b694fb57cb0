#include "toolkit/standins/profile_files.h"

namespace standin::detail {

World& world() {
  static auto* files = new World;
  return *files;
}

}  // namespace standin::detail
