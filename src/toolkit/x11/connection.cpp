#include "toolkit/x11/connection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/app.h"
#include "toolkit/x11/session_end.h"

namespace tk::x11 {

namespace {

Connection* opened = nullptr;

[[noreturn]] void fail(const char* why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    std::fprintf(stderr, "%s: %s: DISPLAY is not set\n", exeTitle().c_str(), why);
  else
    std::fprintf(stderr, "%s: %s \"%s\"\n", exeTitle().c_str(), why, name);
  std::fflush(stderr);
  // At once: the forms' destructors must not try the display again on the way out.
  _exit(1);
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
                                "_NET_FRAME_EXTENTS"};
  static_assert(sizeof names / sizeof *names == sizeof(Atoms) / sizeof(Atom));
  XInternAtoms(c->display, const_cast<char**>(names), sizeof names / sizeof *names, 0,
               reinterpret_cast<Atom*>(&c->atoms));
  return c;
}

}  // namespace

bool connect() {
  if (opened == nullptr) {
    opened = open();
    if (opened != nullptr) watchForSessionEnd();
  }
  return opened != nullptr;
}

Connection& connection() {
  if (!connect()) fail("cannot open the X display");
  return *opened;
}

bool connected() {
  return opened != nullptr;
}

}  // namespace tk::x11
