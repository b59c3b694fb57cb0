"""A private GNOME desktop for one test of the X11 program (Debian 13's GNOME 48): GNOME Shell
headless on a virtual monitor, under a session bus of its own and a system bus of the tests'
own, with the X display of the Xwayland that mutter starts itself. GNOME has no layer
surfaces, so the Linux program plays there as the X11 program, through Xwayland. Screenshots
come through GNOME Shell's Screenshot interface (gnome_bus.py), input through XTEST on the
Xwayland display (xdotool), window facts from that display. As root the shell runs as the
tests' unprivileged user, as sway does."""

import os
import subprocess
import tempfile
from pathlib import Path

import desktops
from checks import CheckFailed, check, log, wait_for
from pictures import helper_screenshot
from wayland_display import WaylandDisplay, test_user
from xdisplay import ONE_MONITOR, SCREEN, Display

# A system bus that lets every user own and call every name: GNOME Shell wants one, and the
# tests' is not the machine's.
SYSTEM_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

# GNOME's own session with its top bar, less what would change the screen while a test looks
# (the clock, the menus' indicators, notifications) and the overview it opens at the start.
MODE = """{
  "parentMode": "user",
  "hasOverview": false,
  "hasNotifications": false,
  "showWelcomeDialog": false,
  "panel": {"left": [], "center": [], "right": []}
}
"""

SESSION = """\
echo "$DBUS_SESSION_BUS_ADDRESS" > "$XDG_RUNTIME_DIR/bus"
exec gnome-shell --headless --wayland --virtual-monitor {width}x{height} --mode=pktn-tests
"""


def xwayland_display(runtime):
    """The display of the Xwayland that runs with this runtime folder (mutter's, which picks
    its number itself), as its command line names it; or None."""
    mark = f"XDG_RUNTIME_DIR={runtime}".encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            args = (entry / "cmdline").read_bytes().split(b"\0")
            if not args or not args[0].endswith(b"Xwayland"):
                continue
            if mark not in (entry / "environ").read_bytes().split(b"\0"):
                continue
        except OSError:
            continue
        for arg in args[1:]:
            if arg.startswith(b":") and arg[1:].isdigit():
                return arg.decode()
    return None


class GnomeDisplay(Display):
    """GNOME Shell, its buses and its Xwayland's display, started in `workdir` by `processes`."""

    def __init__(self, workdir, processes, taskbar_at_top=False, layout=ONE_MONITOR, desktop=None,
                 size=None, server_args=()):
        check(not taskbar_at_top and layout == ONE_MONITOR and size is None and not server_args,
              "the GNOME desktop of the tests has one monitor of the usual size, its top bar")
        self.processes = processes
        self.workdir = Path(workdir)
        self.layout = layout
        self.size = layout.size
        self.primary = layout.primary
        self.taskbar_at_top = False
        self.desktop = "gnome"
        self.server_args = []
        self.user = test_user()
        self.runtime = Path(tempfile.mkdtemp(prefix="pktn-gnome-run-"))
        self.runtime.chmod(0o700)
        home = self.workdir / "gnome-home"
        home.mkdir()
        self.workdir.chmod(0o755)
        for path in (self.runtime, home):
            self.own(path)
        # The folder of X sockets, made where no X server made it first: mutter wants it root's
        # or its own, and open to all.
        x11_sockets = Path("/tmp/.X11-unix")
        if not x11_sockets.exists():
            x11_sockets.mkdir(exist_ok=True)
            x11_sockets.chmod(0o1777)  # past the umask
        self.base_env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": str(home),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "LANG": os.environ.get("LANG", "C.UTF-8"),
            "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={self.runtime / 'system_bus'}",
        }
        try:
            self._start_buses_and_shell()
        except BaseException:
            processes.stop_all()
            self.stop_desktop()
            raise

    # As the sway desktop's: the tests' user owns the desktop's folders and runs its commands.
    own = WaylandDisplay.own
    as_user = WaylandDisplay.as_user

    def _start_buses_and_shell(self):
        modes = self.workdir / "gnome-data" / "gnome-shell" / "modes"
        modes.mkdir(parents=True)
        (modes / "pktn-tests.json").write_text(MODE)
        self.base_env["XDG_DATA_DIRS"] = f"{self.workdir / 'gnome-data'}:/usr/local/share:/usr/share"
        config = self.runtime / "system-bus.conf"
        config.write_text(SYSTEM_BUS.format(socket=self.runtime / "system_bus"))
        self.system_bus = self.processes.start(
            self.as_user(["dbus-daemon", "--nofork", f"--config-file={config}"]),
            env=self.base_env, log_path=self.workdir / "system-bus.log")
        wait_for(lambda: (self.runtime / "system_bus").exists(), 30, what="the system bus")
        script = SESSION.format(width=SCREEN[0], height=SCREEN[1])
        self.shell = self.processes.start(
            self.as_user(["dbus-run-session", "sh", "-c", script]), env=self.base_env,
            log_path=self.workdir / "gnome-shell.log")
        self.env = dict(self.base_env, **wait_for(self._x_display, 120,
                                                  what="GNOME Shell's Xwayland display"))
        self.name = self.env["DISPLAY"]
        # python3-xlib, which reads shapes back in this process, finds the cookie so.
        os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
        self.bus = self._start_bus_helper()
        self.workarea = wait_for(self._top_bar_reserved, 60, what="GNOME's top bar's work area")
        self.taskbar = None  # the top bar is no X window
        log(f"GNOME Shell is up on {self.env['DISPLAY']}: work area {self.workarea}")

    def _x_display(self):
        if self.shell.poll() is not None:
            said = (self.workdir / "gnome-shell.log").read_text(errors="replace").strip()
            raise CheckFailed(f"GNOME Shell ended as it started: {said[-400:]}")
        name = xwayland_display(self.runtime)
        for auth in self.runtime.glob(".mutter-Xwaylandauth.*") if name else ():
            env = dict(self.base_env, DISPLAY=name, XAUTHORITY=str(auth))
            done = subprocess.run(["xprop", "-root", "-notype"], env=env, timeout=60,
                                  stdin=subprocess.DEVNULL, capture_output=True)
            if done.returncode == 0:
                return {"DISPLAY": name, "XAUTHORITY": str(auth)}
        return None

    def _start_bus_helper(self):
        address = wait_for(lambda: (self.runtime / "bus").read_text().strip()
                           if (self.runtime / "bus").exists() else None, 30,
                           what="GNOME's session bus")
        helper = Path(__file__).with_name("gnome_bus.py")
        env = dict(self.base_env, DBUS_SESSION_BUS_ADDRESS=address)
        with open(self.workdir / "gnome_bus.log", "ab") as errors:
            process = subprocess.Popen(
                self.as_user(["/usr/bin/python3", str(helper)]), env=env,
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors,
                start_new_session=True,
            )
        self.processes.started.append(process)
        return process

    def _top_bar_reserved(self):
        values = self.root_property("_NET_WORKAREA")
        return tuple(values[:4]) if len(values) >= 4 and values[1] > 0 else None

    def move_taskbar(self, to_top):
        raise CheckFailed("GNOME's top bar stays at the top")

    def screenshot(self):
        return helper_screenshot(self.bus, "gnome_bus.py", "GNOME Shell")

    def stop_desktop(self):
        """What the session bus started and left running (GNOME's services), and the folder."""
        desktops.stop_leftovers(self.workdir, self.runtime)
        subprocess.run(["rm", "-rf", str(self.runtime)], timeout=60)
