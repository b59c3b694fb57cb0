"""The desktops a private X display can run besides IceWM: openbox alone, Xfce's window manager
and panel, and KDE Plasma's window manager and shell with its bottom panel. Each starts in a
home of its own under the display's folder, the two full desktops under a session bus of their
own. The environment variable PKTN_E2E_DESKTOP names the one the harness starts (icewm unless
set); the CMake list of end-to-end tests sets it for a few files. xfce-autohide is Xfce with its
panel hidden until the pointer reaches the screen's bottom edge: it reserves no strip, and
slides out over whatever stands there."""

import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

from checks import CheckFailed, log, wait_for

# gnome: GNOME Shell with the X display of its own Xwayland (gnome_display.py), for the native
# program only.
DESKTOPS = ("icewm", "openbox", "xfce", "xfce-autohide", "plasma", "gnome")

# One panel at the bottom, 28 pixels high, the whole width, with the window buttons only: no
# clock to change the screen while it is watched, and no first-start question.
XFCE_PANEL = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="length" type="uint" value="100"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
  </property>
</channel>
"""

XFCE_AUTOHIDE_PANEL = XFCE_PANEL.replace(
    '<property name="size" type="uint" value="28"/>',
    '<property name="size" type="uint" value="28"/>\n'
    '      <property name="autohide-behavior" type="uint" value="2"/>',
)

# Plasma's panel shows a clock; its desktop a picture. Neither changes while a test looks.
PLASMA_SETTINGS = {
    "kscreenlockerrc": "[Daemon]\nAutolock=false\nLockOnResume=false\n",
    "ksplashrc": "[KSplash]\nEngine=none\nTheme=None\n",
    "kwinrc": "[Compositing]\nEnabled=true\n",
}

# One panel at the bottom with no widget on it, as Plasma makes it (floating, on Plasma 6): no
# clock or task button to change the screen while a test looks. plasmashell adds the desktop's
# containment for the screen by itself.
PLASMA_PANEL = """\
[Containments][1]
activityId=
formfactor=2
immutability=1
lastScreen=0
location=4
plugin=org.kde.panel
wallpaperplugin=org.kde.image

[Containments][1][General]
AppletOrder={applets}
{applet_groups}"""
# Plasma 6 writes "Add Widgets..." on an empty panel; a spacer shows nothing.
PLASMA_SPACER = """
[Containments][1][Applets][2]
immutability=1
plugin=org.kde.plasma.panelspacer
"""


def plasma_panel():
    """The panel's settings (plasma-org.kde.plasma.desktop-appletsrc) for the Plasma installed."""
    if plasma_major() >= 6:
        return PLASMA_PANEL.format(applets="2", applet_groups=PLASMA_SPACER)
    return PLASMA_PANEL.format(applets="", applet_groups="")


SESSION = """\
dbus-update-activation-environment --all
{window_manager} &
# The panel comes once the window manager has taken the screen.
for i in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && break
  sleep 0.1
done
exec {panel}
"""


def xlib():
    """python3-xlib's modules: a Debian package, which a Python of its own does not see."""
    try:
        from Xlib import X, Xatom, display
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        from Xlib import X, Xatom, display
    return X, Xatom, display


def maximised_window_wanted():
    """PKTN_E2E_MAXIMISED=1: another program's window is maximised before the game starts (a
    floating panel then stands on the screen's edge)."""
    return os.environ.get("PKTN_E2E_MAXIMISED") == "1"


def plasma_major():
    """The major version of the Plasma installed (KWin's), 0 without one."""
    try:
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "kwin-common"], capture_output=True,
                                 text=True, timeout=60, stdin=subprocess.DEVNULL).stdout
    except OSError:
        return 0
    match = re.match(r"(?:\d+:)?(\d+)\.", version)
    return int(match.group(1)) if match else 0


def desktop_name():
    name = os.environ.get("PKTN_E2E_DESKTOP", "icewm")
    if name not in DESKTOPS:
        raise CheckFailed(f"PKTN_E2E_DESKTOP={name!r} is none of {DESKTOPS}")
    return name


def session_env(display_env, workdir):
    """A home, configuration, data, cache and runtime folder of the session's own."""
    home = Path(workdir) / "home"
    env = dict(
        display_env,
        HOME=str(home),
        XDG_CONFIG_HOME=str(home / ".config"),
        XDG_DATA_HOME=str(home / ".local" / "share"),
        XDG_CACHE_HOME=str(home / ".cache"),
        XDG_RUNTIME_DIR=str(Path(workdir) / "runtime"),
        QT_QPA_PLATFORM="xcb",
    )
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        Path(env[key]).mkdir(parents=True, exist_ok=True)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


def start(name, display_env, workdir, processes):
    """Starts the desktop (not IceWM: xdisplay starts that itself); returns its process."""
    if name == "gnome":
        raise CheckFailed("GNOME starts an X display of its own: the native program's tests "
                          "start it (gnome_display.py)")
    env = session_env(display_env, workdir)
    config = Path(env["XDG_CONFIG_HOME"])
    log_path = Path(workdir) / f"{name}.log"
    if name == "openbox":
        return processes.start(["openbox", "--sm-disable"], env=env, log_path=log_path)
    if name.startswith("xfce"):
        channel = config / "xfce4" / "xfconf" / "xfce-perchannel-xml"
        channel.mkdir(parents=True, exist_ok=True)  # again on another X server
        panel = XFCE_AUTOHIDE_PANEL if name == "xfce-autohide" else XFCE_PANEL
        (channel / "xfce4-panel.xml").write_text(panel)
        script = SESSION.format(window_manager="xfwm4 --sm-client-disable", panel="xfce4-panel")
    else:
        for file_name, text in PLASMA_SETTINGS.items():
            (config / file_name).write_text(text)
        if plasma_major() >= 6:
            # Plasma 6's clock on the panel changes the screen every minute.
            (config / "plasma-org.kde.plasma.desktop-appletsrc").write_text(plasma_panel())
        script = SESSION.format(window_manager="kwin_x11", panel="plasmashell")
    return processes.start(["dbus-run-session", "sh", "-c", script], env=env, log_path=log_path)


def stop_leftovers(workdir, runtime=None):
    """Ends what the session bus started and left behind when it went (Plasma's services):
    every process that runs with this desktop's own runtime folder (workdir/runtime unless
    given), and only those."""
    runtime = f"XDG_RUNTIME_DIR={runtime or Path(workdir) / 'runtime'}".encode()
    for sig in (signal.SIGTERM, signal.SIGKILL):
        left = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environ = (entry / "environ").read_bytes()
            except OSError:
                continue
            if runtime in environ.split(b"\0"):
                left.append(int(entry.name))
        for pid in left:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        if not left:
            return
        time.sleep(0.5)


def wait_ready(name, display, timeout=None):
    """Waits until the window manager runs and, where there is one, its panel has reserved its
    strip at the bottom; returns the work area."""

    def ready():
        if display.desktop_process.poll() is not None:
            said = Path(display.workdir, f"{name}.log").read_text(errors="replace").strip()
            raise CheckFailed(f"{name} ended as it started ({said.splitlines()[-1] if said else 'saying nothing'})")
        values = display.root_property("_NET_WORKAREA")
        if len(values) < 4:
            return None
        x, y, w, h = values[:4]
        if name == "openbox":
            return (x, y, w, h)
        if name == "xfce-autohide":
            # Hidden, the panel leaves a strip of a few rows along the bottom edge.
            return (x, y, w, h) if panel_window(name, display) else None
        return (x, y, w, h) if y + h < display.size[1] else None

    started = time.monotonic()
    area = wait_for(ready, timeout or 60, what=f"{name} to reserve its panel's strip")
    if name == "plasma":
        # Plasma 6 reserves its strip before its panel and its wallpaper show, and a floating
        # panel changes its reservation as it comes.
        area = wait_for(lambda: plasma_shown(display), timeout or 60,
                        what="Plasma's panel and wallpaper to show")
    log(f"{name} is up after {time.monotonic() - started:.1f} s, work area {area}")
    return area


def plasma_shown(display):
    """The work area once Plasma's panel and wallpaper show and neither they nor the work area
    change for a second."""
    panel = panel_window("plasma", display)
    if panel is None:
        return None
    area = tuple(display.root_property("_NET_WORKAREA")[:4])
    shot = display.screenshot()
    middle, black = display.size[0] // 2, (0, 0, 0)
    if black in (shot.pixel(middle, display.size[1] // 3), shot.pixel(middle, panel.y + panel.height // 2)):
        return None
    time.sleep(1)
    still = tuple(display.root_property("_NET_WORKAREA")[:4]) == area
    return area if still and display.screenshot().data == shot.data else None


def shown_top(display, window):
    """The top row of what shows of a window: its bounding shape's, the window's own if it has
    none (a floating panel's window reaches below and above what it draws)."""
    X, _, xlib_display = xlib()
    from Xlib.ext import shape

    connection = xlib_display.Display(display.name)
    try:
        rectangles = connection.create_resource_object("window", int(window.id, 16)).shape_get_rectangles(
            shape.SK.Bounding).rectangles
    finally:
        connection.close()
    return window.y + min((r.y for r in rectangles), default=0)


def maximise_another_window(display, processes):
    """Another program's window (xmessage's), maximised as a player maximises one; returns it
    once Plasma's panel has come down onto the screen's bottom edge."""
    processes.start(["xmessage", "-title", "another program", "another program"],
                    env=display.env, log_path=Path(display.workdir) / "xmessage.log")
    window = wait_for(
        lambda: next((w for w in display.tree() if "xmessage" in w.wm_class.lower()), None),
        what="another program's window to be mapped",
    )
    set_maximised(display, window, True)
    return window


def set_maximised(display, window, maximised):
    """Asks the window manager to maximise the window or to restore it, as its title bar's
    button does; returns once Plasma's panel stands on the screen's edge, or floats again."""
    X, _, xlib_display = xlib()
    from Xlib.protocol import event

    connection = xlib_display.Display(display.name)
    try:
        atom = connection.intern_atom
        message = event.ClientMessage(
            window=connection.create_resource_object("window", int(window.id, 16)),
            client_type=atom("_NET_WM_STATE"),
            data=(32, [1 if maximised else 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]),
        )
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        connection.screen().root.send_event(message, event_mask=mask)
        connection.sync()
    finally:
        connection.close()

    def panel_there():
        panel = panel_window(display.desktop, display)
        x, y, w, h = display.root_property("_NET_WORKAREA")[:4]
        if panel is None:
            return None
        down = shown_top(display, panel) == y + h
        return panel if down == maximised else None

    where = "stand on the screen's edge" if maximised else "float again"
    wait_for(panel_there, 60, what=f"the panel to {where}")
    display.settled_screenshot()


def panel_window(name, display):
    """The panel's top-level window at the bottom of the screen, or None."""
    classes = {"xfce": '"xfce4-panel"', "xfce-autohide": '"xfce4-panel"', "plasma": '"plasmashell"'}
    if name not in classes:
        return None
    for window in display.tree():
        # Plasma's desktop window spans the whole screen too.
        across = window.bottom == display.size[1] and window.width == display.size[0]
        if classes[name] in window.wm_class and across and window.height < display.size[1] // 2:
            return window
    return None


def set_root_colour(display_name, size, colour):
    """The desktop's background in one colour, also where a compositor paints it: as the root
    window's picture (_XROOTPMAP_ID), kept by the server after this connection closes."""
    X, Xatom, xlib_display = xlib()
    connection = xlib_display.Display(display_name)
    try:
        screen = connection.screen()
        root = screen.root
        connection.set_close_down_mode(X.RetainPermanent)
        pixmap = root.create_pixmap(size[0], size[1], screen.root_depth)
        red, green, blue = colour
        gc = root.create_gc(foreground=(red << 16) | (green << 8) | blue)
        pixmap.fill_rectangle(gc, 0, 0, size[0], size[1])
        for name in ("_XROOTPMAP_ID", "ESETROOT_PMAP_ID"):
            root.change_property(connection.intern_atom(name), Xatom.PIXMAP, 32, [pixmap.id])
        root.change_attributes(background_pixmap=pixmap)
        root.clear_area()
        connection.sync()
    finally:
        connection.close()
