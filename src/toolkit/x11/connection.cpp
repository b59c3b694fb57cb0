/*
 * Opens the X display on first use and keeps that one connection for later callers. connect()
 * answers false when no display can be opened, so a caller may choose something else, while
 * connection() ends the program in that case. A display that opens but has unsuitable colours ends
 * the program from either.
 */
#include "toolkit/x11/connection.h"

#include <cstdlib>
#include <string>

#include "toolkit/linux/give_up.h"
#include "toolkit/x11/errors.h"
#include "toolkit/x11/session_end.h"

namespace tk::x11 {

namespace {

// Null until open() succeeds. A failed attempt leaves it null, so the next connect() tries again.
Connection* opened = nullptr;

[[noreturn]] void fail(const char* why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') os::giveUp(std::string(why) + ": DISPLAY is not set");
  os::giveUp(std::string(why) + " \"" + name + "\"");
}

// Leaves the three alpha members null or zero unless the server has a 32-bit TrueColor visual with
// the 0x00RRGGBB masks, so alphaVisual alone tells whether the others can be used.
void findAlphaVisual(Connection& c) {
  XVisualInfo info{};
  if (!XMatchVisualInfo(c.display, c.screen, 32, TrueColor, &info) || info.red_mask != 0xFF0000 ||
      info.green_mask != 0x00FF00 || info.blue_mask != 0x0000FF)
    return;
  c.alphaVisual = info.visual;
  // X refuses a window whose visual differs from its parent's unless it has a colormap made for
  // that visual.
  c.alphaColormap = XCreateColormap(c.display, c.root, info.visual, AllocNone);
  // A GC draws only on drawables of its own depth.
  const Pixmap model = XCreatePixmap(c.display, c.root, 1, 1, 32);
  c.alphaGc = XCreateGC(c.display, model, 0, nullptr);
  // The GC keeps the depth, not the pixmap, so the model can go at once.
  XFreePixmap(c.display, model);
}

Connection* open() {
  auto* c = new Connection;
  c->display = XOpenDisplay(nullptr);
  if (c->display == nullptr) {
    delete c;
    return nullptr;
  }
  c->screen = DefaultScreen(c->display);
  c->root = RootWindow(c->display, c->screen);
  c->visual = DefaultVisual(c->display, c->screen);
  c->depth = DefaultDepth(c->display, c->screen);
  // Pictures go to the server as 0x00RRGGBB words, the layout of every 24-bit true-colour
  // screen in use today.
  if (c->visual->c_class != TrueColor || c->depth < 24 || c->visual->red_mask != 0xFF0000 ||
      c->visual->green_mask != 0x00FF00 || c->visual->blue_mask != 0x0000FF)
    fail("needs a 24-bit true-colour screen on the X display");
  c->gc = XCreateGC(c->display, c->root, 0, nullptr);
  findAlphaVisual(*c);
  // In the order of the members of Atoms, fetched in one round trip.
  static const char* names[] = {"WM_PROTOCOLS",
                                "WM_DELETE_WINDOW",
                                "_NET_WORKAREA",
                                "_NET_CURRENT_DESKTOP",
                                "_NET_WM_PID",
                                "_NET_WM_NAME",
                                "UTF8_STRING",
                                "_NET_WM_WINDOW_TYPE",
                                "_NET_WM_WINDOW_TYPE_DIALOG",
                                "_NET_WM_STATE",
                                "_NET_WM_STATE_SKIP_TASKBAR",
                                "_NET_WM_STATE_MODAL",
                                "_NET_WM_ICON",
                                "_NET_FRAME_EXTENTS",
                                "_NET_WM_STRUT",
                                "_NET_WM_STRUT_PARTIAL",
                                "_NET_CLIENT_LIST",
                                "_NET_ACTIVE_WINDOW",
                                "_NET_WM_STATE_FULLSCREEN",
                                "_NET_WM_WINDOW_TYPE_DOCK"};
  // Catches a name or member added on one side only; two entries swapped would still pass.
  static_assert(sizeof names / sizeof *names == sizeof(Atoms) / sizeof(Atom));
  // The struct is filled as a plain array of Atom. The 0 makes the server create names it lacks,
  // so no member is left empty for an unknown name.
  XInternAtoms(c->display, const_cast<char**>(names), sizeof names / sizeof *names, 0,
               reinterpret_cast<Atom*>(&c->atoms));
  return c;
}

}  // namespace

bool connect() {
  if (opened == nullptr) {
    opened = open();
    if (opened != nullptr) {
      // Runs once, after opened is set, so a call to connection() from here on finds the
      // connection instead of opening a second.
      watchForSessionEnd();
      recordErrors();
    }
  }
  return opened != nullptr;
}

Connection& connection() {
  if (!connect()) fail("cannot open the X display");
  return *opened;
}

// Unlike connect(), asks without opening anything.
bool connected() {
  return opened != nullptr;
}

}  // namespace tk::x11
