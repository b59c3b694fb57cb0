/*
 * Writes each menu item as one line of JSON and stores all the lines as a single property on the
 * window. Each call replaces the whole property, and an empty list leaves it set with no content.
 */
#include "toolkit/x11/menu_items_property.h"

#include <cstdio>

namespace tk::x11 {

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* jsonBool(bool value) {
  return value ? "true" : "false";
}

}  // namespace

void publishMenuItems(::Window window, const std::vector<PublishedMenuItem>& items) {
  std::string lines;
  for (const PublishedMenuItem& item : items) {
    // Holds only booleans and 32-bit numbers, at most 130 characters; the text, of any length,
    // goes through std::string.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  "\"separator\":%s,\"submenu\":%s,\"selected\":%s,\"left\":%d,\"top\":%d,"
                  "\"right\":%d,\"bottom\":%d}\n",
                  jsonBool(item.separator), jsonBool(item.submenu), jsonBool(item.selected),
                  item.left, item.top, item.right, item.bottom);
    lines += "{\"level\":" + std::to_string(item.level) +
             ",\"index\":" + std::to_string(item.index) + ",\"text\":" + jsonString(item.text) +
             "," + numbers;
  }
  Connection& c = connection();
  static const Atom property = XInternAtom(c.display, "_PKTN_MENU_ITEMS", 0);
  XChangeProperty(c.display, window, property, c.atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(lines.data()),
                  static_cast<int>(lines.size()));
}

}  // namespace tk::x11
