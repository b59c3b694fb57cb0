// The program's one connection to the X server, opened as the program chooses its desktop.
#pragma once

// Every X header the backend uses comes in here, before the macros that collide with the
// toolkit's names (None, Bool, Status) are taken back; code here writes 0 for None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#undef None
#undef Bool
#undef Status
#undef Always

#include <string>

namespace tk::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWorkArea, netCurrentDesktop, netWmPid, netWmName, utf8String,
      netWmWindowType, netWmWindowTypeDialog, netWmState, netWmStateSkipTaskbar, netWmStateModal,
      netWmIcon, netFrameExtents, netWmStrut, netWmStrutPartial, netClientList, netActiveWindow,
      netWmStateFullscreen, netWmWindowTypeDock;
};

struct Connection {
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  Atoms atoms{};
  // A visual with alpha for the borderless windows, or null where the server has none: where
  // a server or compositor ignores shapes, what lies outside a shape is transparent.
  Visual* alphaVisual = nullptr;
  Colormap alphaColormap = 0;
  GC alphaGc = nullptr;
};

// The open connection.
Connection& connection();
inline Display* display() {
  return connection().display;
}

// Opens the connection if it is not open yet; false when there is no X display.
bool connect();
// Whether the connection has been opened (a program that never touched the screen has none).
bool connected();

}  // namespace tk::x11
