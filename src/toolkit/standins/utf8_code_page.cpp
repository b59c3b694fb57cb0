// Without Windows the ANSI code page is UTF-8 itself, so whatever is written reads back.
#include "toolkit/app.h"

namespace tk {

std::string toAnsi(const std::string& utf8) {
  return utf8;
}
std::string fromAnsi(const std::string& ansi) {
  return ansi;
}

}  // namespace tk
