/*
 * Writes the X properties by which a window introduces itself to the window manager and the
 * desktop. describeWindow is the full pass: class, process id and title go on each window it is
 * given, and a borderless one stops there, while a framed one goes on to closing, size, focus,
 * type and icon. setTitle and fixFramedSize can also be called alone later, since each replaces
 * the value it set before.
 */
#include "toolkit/x11/window_properties.h"

#include <unistd.h>

#include <vector>

#include "toolkit/app.h"
#include "toolkit/standins/pixel_pictures.h"

namespace tk::x11 {

namespace {

void setCardinals(::Window window, Atom property, Atom type, const std::vector<long>& values) {
  // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits, so the values
  // must not be packed into 32-bit integers. The length counts elements, not bytes.
  XChangeProperty(display(), window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// The icon as _NET_WM_ICON wants it: width, height, then ARGB pixels.
std::vector<long> iconCardinals(int iconId) {
  // An empty list tells describeWindow to leave the icon property unset.
  if (iconId == 0) return {};
  Picture icon(iconId);
  const auto& pixels = static_cast<const standin::PixelPicture&>(icon.native());
  std::vector<long> values{pixels.width(), pixels.height()};
  // Row by row from the top. An opaque pixel of value 0x123456 becomes 0xFF123456 and any other
  // becomes 0, so a 2 by 1 icon yields four values: 2, 1 and the two pixels.
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      values.push_back(pixels.opaque(x, y) ? static_cast<long>(0xFF000000u | pixels.at(x, y)) : 0);
  return values;
}

}  // namespace

void setTitle(::Window window, const std::string& utf8) {
  Connection& c = connection();
  // WM_NAME in an encoding X defines for it: Latin-1 as STRING where the text has no other
  // letters, else COMPOUND_TEXT, which window managers and tools that read no UTF-8 show right.
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty name{};
  // A positive result only counts characters that could not be converted, and the property is
  // still usable; a negative one is a failure, and WM_NAME is then left alone.
  if (Xutf8TextListToTextProperty(c.display, list, 1, XStdICCTextStyle, &name) >= 0) {
    XSetWMName(c.display, window, &name);
    XFree(name.value);
  }
  XChangeProperty(c.display, window, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
}

void fixFramedSize(::Window window, int width, int height) {
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
  // Equal minimum and maximum leave no room for resizing. A width of 0 becomes 1, as X has no
  // empty windows.
  hints->min_width = hints->max_width = std::max(width, 1);
  hints->min_height = hints->max_height = std::max(height, 1);
  hints->win_gravity = StaticGravity;  // the position is the client area's, as the form says
  XSetWMNormalHints(display(), window, hints);
  XFree(hints);
}

void describeWindow(::Window window, const FormDesign& design, int width, int height) {
  Connection& c = connection();
  std::string title = exeTitle();
  // One string serves as both instance and class name. XClassHint only points at it, so title must
  // live until the call is done.
  XClassHint classHint{title.data(), title.data()};
  XSetClassHint(c.display, window, &classHint);
  setCardinals(window, c.atoms.netWmPid, XA_CARDINAL, {static_cast<long>(getpid())});
  setTitle(window, design.caption);
  if (design.border == Border::None) return;
  Atom protocols[] = {c.atoms.wmDeleteWindow};
  // With this protocol the close box sends the program a message; without it the window manager
  // may cut the whole connection.
  XSetWMProtocols(c.display, window, protocols, 1);
  fixFramedSize(window, width, height);
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint;
  wm->input = 1;
  XSetWMHints(c.display, window, wm);
  XFree(wm);
  setCardinals(window, c.atoms.netWmWindowType, XA_ATOM,
               {static_cast<long>(c.atoms.netWmWindowTypeDialog)});
  // A client may write this state itself only before the window is mapped; later changes have to
  // go as messages to the root window.
  if (!design.taskbarButton)
    setCardinals(window, c.atoms.netWmState, XA_ATOM,
                 {static_cast<long>(c.atoms.netWmStateSkipTaskbar)});
  // A fixed dialog: moved and closed, never resized, minimised or maximised.
  if (design.border == Border::FixedDialog) {
    // The first value, 3, marks the functions and decorations fields as valid. They become 4 | 32
    // = 36 and 2 | 8 | 16 = 26.
    constexpr long kFunctionsAndDecorations = 1 | 2, kMove = 4, kClose = 32;
    constexpr long kBorder = 2, kTitle = 8, kMenu = 16;
    const Atom motif = XInternAtom(c.display, "_MOTIF_WM_HINTS", 0);
    setCardinals(window, motif, motif,
                 {kFunctionsAndDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0});
  }
  if (const std::vector<long> icon = iconCardinals(design.iconId); !icon.empty())
    setCardinals(window, c.atoms.netWmIcon, XA_CARDINAL, icon);
}

}  // namespace tk::x11
