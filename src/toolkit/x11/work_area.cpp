// What the game stands on, as the X server's monitors and the desktop's panels say: read when
// first asked for and again after the desktop tells of a change, so that the many questions of
// a hop cost no round trip to the server.
#include <algorithm>
#include <optional>
#include <utility>

#include "toolkit/screen_change.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

namespace {

struct Desktop {
  RECT monitor{};
  RECT standing{};
  std::vector<Panel> panels;       // on the monitor
  bool fullscreenOver = false;     // a fullscreen window of another program shows on the monitor
  std::vector<RECT> bottomPanels;  // other programs' panels at its bottom edge, as they stand
  std::vector<::Window> panelClients;  // every panel's client, watched for its moves
};

std::optional<Desktop>& known() {
  static std::optional<Desktop> desktop;
  return desktop;
}

int randrEvents = -1;  // the extension's first event code; -1 without it
int shapeEvents = -1;  // the shape extension's

// Up to `count` 32-bit values of a property of the type, from `offset` on.
std::vector<long> values32(::Window window, Atom property, Atom type, long offset, long count) {
  Atom got = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display(), window, property, offset, count, 0, type, &got, &format, &items,
                         &after, &data) == 0 &&
      data != nullptr && got == type && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    values.assign(longs, longs + std::min<unsigned long>(items, count));
  }
  if (data != nullptr) XFree(data);
  return values;
}

// Exactly N values of a CARDINAL property into `out`; whether there were that many.
template <std::size_t N>
bool cardinals(::Window window, Atom property, long offset, long (&out)[N]) {
  const std::vector<long> values = values32(window, property, XA_CARDINAL, offset, N);
  if (values.size() != N) return false;
  std::copy(values.begin(), values.end(), out);
  return true;
}

// From now on the desktop's changes come as events: root properties and RandR's screen changes.
void watchDesktop() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  Connection& c = connection();
  // StructureNotifyMask: the root window's ConfigureNotify, a new size of the screen also
  // where RandR is missing.
  XSelectInput(c.display, c.root, PropertyChangeMask | StructureNotifyMask);
  int errors = 0;
  if (XRRQueryExtension(c.display, &randrEvents, &errors))
    XRRSelectInput(c.display, c.root, RRScreenChangeNotifyMask);
  else
    randrEvents = -1;
  if (!XShapeQueryExtension(c.display, &shapeEvents, &errors)) shapeEvents = -1;
}

// What shows of a panel's window whose shape cuts it (a floating panel's gap is no part of it),
// from now on told of each change of that shape; nothing for a window of no shape of its own.
std::optional<RECT> shownPart(::Window window, const RECT& box) {
  if (shapeEvents < 0) return std::nullopt;
  XShapeSelectInput(display(), window, ShapeNotifyMask);
  int bounding = 0, clip = 0;  // Xlib's Bool
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned width = 0, height = 0, cw = 0, ch = 0;
  if (!XShapeQueryExtents(display(), window, &bounding, &x, &y, &width, &height, &clip, &cx, &cy,
                          &cw, &ch) ||
      !bounding)
    return std::nullopt;
  return RECT{box.left + x, box.top + y, box.left + x + static_cast<LONG>(width),
              box.top + y + static_cast<LONG>(height)};
}

std::vector<Monitor> monitors() {
  if (randrEvents < 0) return {};
  Display* d = display();
  int major = 0, minor = 0;
  if (!XRRQueryVersion(d, &major, &minor) || major * 100 + minor < 105) return {};
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(d, connection().root, 1, &count);
  std::vector<Monitor> found;
  for (int i = 0; i < count; ++i)
    found.push_back({{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height},
                     info[i].primary != 0});
  if (info != nullptr) XRRFreeMonitors(info);
  return found;
}

std::optional<RECT> netWorkArea() {
  Connection& c = connection();
  long desktop[1] = {0};
  if (!cardinals(c.root, c.atoms.netCurrentDesktop, 0, desktop)) desktop[0] = 0;
  long area[4];
  if (desktop[0] < 0 || !cardinals(c.root, c.atoms.netWorkArea, desktop[0] * 4, area))
    return std::nullopt;
  return RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
              static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
}

std::vector<Reservation> strutOf(::Window window, const RECT& box, const RECT& screen) {
  Connection& c = connection();
  long partial[12];
  if (cardinals(window, c.atoms.netWmStrutPartial, 0, partial))
    return partialStrutReservations(partial, screen);
  long plain[4];
  if (cardinals(window, c.atoms.netWmStrut, 0, plain)) return plainStrutReservations(plain, box);
  return {};
}

struct Strut {
  ::Window holder = 0;
  RECT box{};  // the holder's, on the screen
  std::vector<Reservation> reservations;
};

// The strut of a mapped window or, where a window manager has framed a panel, of a window in it
// (IceWM keeps its taskbar two levels down). `originX`, `originY`: the parent's inside.
Strut strutWithin(::Window window, int originX, int originY, int depth, const RECT& screen) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display(), window, &a) || a.map_state != IsViewable) return {};
  const RECT box{originX + a.x, originY + a.y, originX + a.x + a.width + 2 * a.border_width,
                 originY + a.y + a.height + 2 * a.border_width};
  Strut found{window, box, strutOf(window, box, screen)};
  if (!found.reservations.empty() || depth == 0) return found;
  ::Window rootReturn = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display(), window, &rootReturn, &parent, &children, &count)) return {};
  for (unsigned i = 0; i < count && found.reservations.empty(); ++i)
    found = strutWithin(children[i], box.left + a.border_width, box.top + a.border_width, depth - 1,
                        screen);
  if (children != nullptr) XFree(children);
  return found;
}

// The windows the window manager manages, as it lists them.
std::vector<long> clientList() {
  Connection& c = connection();
  return values32(c.root, c.atoms.netClientList, XA_WINDOW, 0, 4096);
}

bool intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

Desktop read();

bool samePanels(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& p, const RECT& q) {
    return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
  });
}

// What of other programs covers the game may have changed: the desktop is read afresh, and the
// windows are cut anew at once where it did.
void followCovers() {
  const bool fullscreen = known() && known()->fullscreenOver;
  const std::vector<RECT> panels = known() ? known()->bottomPanels : std::vector<RECT>{};
  known() = read();
  if (known()->fullscreenOver != fullscreen || !samePanels(known()->bottomPanels, panels))
    coverChanged();
}

// What of other programs covers the game on the monitor, as read from their clients: one shown
// in fullscreen, and the panels at its bottom edge as they stand now (an auto-hidden one slides
// out over the game and back). Each client is watched from now on: one that enters or leaves
// fullscreen tells of it as a change of its state, a panel that moves as a change of its place.
void readCovers(Desktop& desktop, const std::vector<long>& clients) {
  Connection& c = connection();
  for (long id : clients) {
    const auto client = static_cast<::Window>(id);
    // The program's own dialogs are listed too; their events are the program's own choice.
    if (isOwnWindow(client)) continue;
    const std::vector<long> type = values32(client, c.atoms.netWmWindowType, XA_ATOM, 0, 8);
    const bool dock = std::find(type.begin(), type.end(),
                                static_cast<long>(c.atoms.netWmWindowTypeDock)) != type.end();
    XSelectInput(c.display, client, PropertyChangeMask | (dock ? StructureNotifyMask : 0));
    if (dock) desktop.panelClients.push_back(client);
    const std::vector<long> state = values32(client, c.atoms.netWmState, XA_ATOM, 0, 32);
    const bool fullscreen =
        std::find(state.begin(), state.end(), static_cast<long>(c.atoms.netWmStateFullscreen)) !=
        state.end();
    if (!dock && !fullscreen) continue;
    XWindowAttributes a{};
    int x = 0, y = 0;
    ::Window child = 0;
    // A minimised one, or one on another virtual desktop, is not viewable.
    if (!XGetWindowAttributes(c.display, client, &a) || a.map_state != IsViewable ||
        !XTranslateCoordinates(c.display, client, c.root, 0, 0, &x, &y, &child))
      continue;
    RECT box{x, y, x + a.width, y + a.height};
    // A floating panel covers what it draws, not the gap its window keeps around it.
    if (dock)
      if (const std::optional<RECT> shown = shownPart(client, box)) box = *shown;
    if (!intersects(box, desktop.monitor)) continue;
    if (fullscreen) desktop.fullscreenOver = true;
    if (dock && box.bottom >= desktop.monitor.bottom) desktop.bottomPanels.push_back(box);
  }
}

Desktop read() {
  watchDesktop();
  Connection& c = connection();
  const RECT screen = screenRect();
  Desktop desktop;
  desktop.monitor = primaryMonitor(monitors(), screen);
  // Windows may go while they are looked at: their errors say nothing here.
  XSync(c.display, 0);
  const auto previous = XSetErrorHandler(ignoreErrors);
  std::vector<Reservation> reservations;
  ::Window rootReturn = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  const std::vector<long> clients = clientList();
  if (XQueryTree(c.display, c.root, &rootReturn, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {  // bottom first
      if (isOwnWindow(children[i])) continue;
      Strut strut = strutWithin(children[i], 0, 0, 2, screen);
      if (strut.reservations.empty()) continue;
      if (const std::optional<RECT> shown = shownPart(strut.holder, strut.box))
        strut.reservations = reachingShownPanel(std::move(strut.reservations), *shown);
      reservations.insert(reservations.end(), strut.reservations.begin(), strut.reservations.end());
      XWindowAttributes top{};
      if (!XGetWindowAttributes(c.display, children[i], &top)) continue;
      const RECT box{top.x, top.y, top.x + top.width + 2 * top.border_width,
                     top.y + top.height + 2 * top.border_width};
      const bool managed = std::find(clients.begin(), clients.end(),
                                     static_cast<long>(strut.holder)) != clients.end();
      if (intersects(box, desktop.monitor)) desktop.panels.push_back({children[i], managed, box});
    }
  }
  if (children != nullptr) XFree(children);
  readCovers(desktop, clients);
  XSync(c.display, 0);
  XSetErrorHandler(previous);
  desktop.standing = standingArea(desktop.monitor, screen, reservations, netWorkArea());
  return desktop;
}

const Desktop& desktop() {
  if (!known()) known() = read();
  return *known();
}

}  // namespace

RECT screenRect() {
  Connection& c = connection();
  return {0, 0, DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen)};
}

RECT workArea() {
  return desktop().standing;
}

RECT primaryMonitorRect() {
  return desktop().monitor;
}

POINT gameOrigin() {
  return {desktop().monitor.left, desktop().monitor.top};
}

std::vector<Panel> panelsOnPrimaryMonitor() {
  return desktop().panels;
}

bool fullscreenWindowOver() {
  return desktop().fullscreenOver;
}

std::vector<RECT> bottomPanelsNow() {
  return desktop().bottomPanels;
}

bool takeDesktopEvent(const XEvent& event) {
  Connection& c = connection();
  if (event.type == PropertyNotify && event.xproperty.window == c.root) {
    if (event.xproperty.atom == c.atoms.netWorkArea ||
        event.xproperty.atom == c.atoms.netCurrentDesktop) {
      known().reset();
      detail::screenChanged();
    } else if (event.xproperty.atom == c.atoms.netClientList) {
      followCovers();
    }
    return true;
  }
  // A client of another program that the desktop's reading watches.
  if (event.type == PropertyNotify && !isOwnWindow(event.xproperty.window)) {
    if (event.xproperty.atom == c.atoms.netWmState) followCovers();
    return true;
  }
  // A panel that floats no longer, or again, changes its shape only.
  if (shapeEvents >= 0 && event.type == shapeEvents + ShapeNotify &&
      !isOwnWindow(event.xany.window)) {
    followCovers();
    detail::screenChanged();
    return true;
  }
  const bool rootResized = event.type == ConfigureNotify && event.xconfigure.window == c.root;
  if (rootResized || (randrEvents >= 0 && event.type == randrEvents + RRScreenChangeNotify)) {
    // Xlib's own idea of the screen's size follows either event only through this call.
    XEvent copy = event;
    XRRUpdateConfiguration(&copy);
    known().reset();
    detail::screenChanged();
    return true;
  }
  // A panel of another program that moved, came or went (an auto-hidden one sliding).
  if ((event.type == ConfigureNotify || event.type == MapNotify || event.type == UnmapNotify) &&
      known() && std::ranges::count(known()->panelClients, event.xany.window) > 0) {
    followCovers();
    return true;
  }
  return false;
}

}  // namespace tk::x11
