"""A private X display: Xvfb with IceWM and its taskbar (or another desktop, see desktops.py),
window facts, screenshots."""

import os
import re
import select
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

import desktops
from checks import CheckFailed, check, log, wait_for, DEFAULT_TIMEOUT
from pictures import Image
from processes import run

SCREEN = (1024, 768)
# A desktop colour that no picture of the game uses, so every painted pixel shows.
BACKGROUND = (0x20, 0x40, 0x60)
# A taskbar that never changes by itself: no clock, no monitors.
ICEWM_PREFERENCES = """\
ShowTaskBar=1
TaskBarAtTop=0
TaskBarAutoHide=0
TaskBarShowClock=0
TaskBarShowAPMStatus=0
TaskBarShowCPUStatus=0
TaskBarShowMEMStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
ShowPopupsAbovePointer=0
TaskBarDoubleHeight=0
"""
# Now and then, while other tests' X servers start and stop beside a new one, IceWM cannot
# open the new server's display and ends at once. Another server is then started.
SERVER_ATTEMPTS = 3
ICEWM_ENDED = "IceWM ended"


class Box:
    """A rectangle of the screen with x, y, width and height in pixels."""

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, x, y):
        return self.x <= x < self.right and self.y <= y < self.bottom


@dataclass(frozen=True)
class Monitor(Box):
    """A monitor of RandR's (`xrandr --setmonitor`): a rectangle of the X screen."""

    name: str
    x: int
    y: int
    width: int
    height: int
    primary: bool = False

    def setmonitor_args(self):
        # The X server's own output goes to the primary monitor, which replaces the monitor
        # it would make of it by itself; a leading "*" marks the primary one.
        name = ("*" if self.primary else "") + self.name
        outputs = "screen" if self.primary else "none"
        mm = lambda pixels: pixels * 254 // 960  # noqa: E731  at 96 dpi
        geometry = f"{self.width}/{mm(self.width)}x{self.height}/{mm(self.height)}+{self.x}+{self.y}"
        return ["--setmonitor", name, geometry, outputs]


@dataclass(frozen=True)
class Layout:
    """The X screen's size and the monitors on it; none: the screen is one monitor."""

    size: tuple = SCREEN
    monitors: tuple = ()

    @property
    def primary(self):
        primary = [m for m in self.monitors if m.primary]
        return primary[0] if primary else Monitor("screen", 0, 0, *self.size, primary=True)


ONE_MONITOR = Layout()


class XWindow(Box):
    """An X window as the X server reports it: absolute position and size in pixels."""

    def __init__(self, xid, name, wm_class, width, height, x, y):
        self.id, self.name, self.wm_class = xid, name, wm_class
        self.width, self.height, self.x, self.y = width, height, x, y
        self.viewable = self.override_redirect = None  # known once looked at

    def __repr__(self):
        return f"<{self.id} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}>"


TREE_LINE = re.compile(
    r"^\s*(0x[0-9a-f]+) (.*?): \((.*)\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$"
)


class Display:
    """A private Xvfb screen with IceWM and its taskbar at the bottom (or at the top), of
    SCREEN's size unless told; server_args go to Xvfb."""

    def __init__(
        self, workdir, processes, taskbar_at_top=False, layout=ONE_MONITOR, desktop=None, size=None,
        server_args=(),
    ):
        self.processes = processes
        self.server_args = list(server_args)
        self.workdir = Path(workdir)
        self.layout = layout if size is None else Layout(size=size)
        self.size = self.layout.size
        self.primary = self.layout.primary
        self.taskbar_at_top = taskbar_at_top
        self.desktop = desktop or desktops.desktop_name()
        if self.desktop != "icewm":
            self._start_desktop()
            return
        self.config = self.workdir / "icewm"
        self.config.mkdir()
        self._write_preferences(taskbar_at_top)
        for attempt in range(1, SERVER_ATTEMPTS + 1):
            self._start_server()
            self._start_icewm()
            self.workarea = wait_for(self._published_workarea, what="IceWM to publish its work area")
            if self.workarea != ICEWM_ENDED:
                break
            said = (self.workdir / "icewm.log").read_text(errors="replace").strip().splitlines()
            log(
                f"IceWM ended as it started on {self.name} ({said[-1] if said else 'saying nothing'}): "
                f"starting another X server ({attempt} of {SERVER_ATTEMPTS})"
            )
            processes.stop(self.icewm)
            processes.stop(self.xvfb)
        else:
            raise CheckFailed(f"IceWM ended as it started on {SERVER_ATTEMPTS} X servers")
        self.taskbar = wait_for(self._taskbar, what="IceWM's taskbar to be mapped")
        self._set_background()

    def _start_desktop(self):
        """Another desktop than IceWM (see desktops.py), its panel at the bottom."""
        for attempt in range(1, SERVER_ATTEMPTS + 1):
            self._start_server()
            self.desktop_process = desktops.start(self.desktop, self.env, self.workdir, self.processes)
            try:
                self.workarea = desktops.wait_ready(self.desktop, self)
                break
            except CheckFailed as failure:
                # Now and then Plasma's shell gives up as it starts, its activity manager not
                # up yet on the new session bus.
                log(f"{failure}: starting another X server ({attempt} of {SERVER_ATTEMPTS})")
                self.processes.stop(self.desktop_process)
                self.processes.stop(self.xvfb)
                self.stop_desktop()
        else:
            raise CheckFailed(f"{self.desktop} did not start on {SERVER_ATTEMPTS} X servers")
        self.taskbar = desktops.panel_window(self.desktop, self)
        # Plasma's desktop window covers the root window with a picture of its own.
        if self.desktop != "plasma":
            self._set_background()
        elif desktops.maximised_window_wanted():
            desktops.maximise_another_window(self, self.processes)
            self.taskbar = desktops.panel_window(self.desktop, self)

    def stop_desktop(self):
        """What the desktop's session bus left running once its processes were stopped."""
        if self.desktop != "icewm":
            desktops.stop_leftovers(self.workdir)

    def _set_background(self):
        # IceWM clears the root window as it starts; the colour goes on afterwards.
        if self.desktop == "icewm":
            run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], env=self.env)
        else:
            desktops.set_root_colour(self.name, self.size, BACKGROUND)
        # Just inside the work area, clear of a taskbar at the top; on several monitors IceWM's
        # work area need not lie on the primary one.
        top = self.primary.y if self.layout.monitors else self.workarea[1]
        wait_for(
            lambda: self.screenshot().pixel(self.primary.x + self.primary.width // 2, top) == BACKGROUND,
            what="the desktop's background colour",
        )

    def _write_preferences(self, taskbar_at_top):
        self.taskbar_at_top = taskbar_at_top
        preferences = ICEWM_PREFERENCES
        if taskbar_at_top:
            preferences = preferences.replace("TaskBarAtTop=0", "TaskBarAtTop=1")
        if self.layout.monitors:
            # IceWM 3.7 takes its monitors from RandR's outputs, and Xvfb has one output whatever
            # monitors are set: it spans its taskbar over all of them. Through Xinerama, which the
            # server answers from RandR's monitors, the primary first, it finds them as 3.3 does.
            preferences += "XRRDisable=1\n"
        (self.config / "preferences").write_text(preferences)

    def _start_icewm(self):
        self.icewm = self.processes.start(
            ["icewm"],
            env=dict(self.env, ICEWM_PRIVCFG=str(self.config)),
            log_path=self.workdir / "icewm.log",
        )

    def move_taskbar(self, to_top):
        """Restarts IceWM with its taskbar at the top (or the bottom), as a player who moves
        the panel while programs run; returns once the new work area is published."""
        self.processes.stop(self.icewm)
        self._write_preferences(to_top)
        self._start_icewm()
        self.workarea = wait_for(self._published_workarea, what="IceWM to publish its new work area")
        check(self.workarea != ICEWM_ENDED, "IceWM ended as it started again")
        self.taskbar = wait_for(self._taskbar, what="IceWM's taskbar to be mapped at its new edge")

    def _start_server(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = self.processes.start(
                [
                    "Xvfb",
                    "-displayfd",
                    str(write_end),
                    "-screen",
                    "0",
                    f"{self.size[0]}x{self.size[1]}x24",
                    "-nolisten",
                    "tcp",
                    "-dpi",
                    "96",
                    *self.server_args,
                    # The monitors set below would go with the reset that follows the last
                    # client's leaving, before the window manager comes.
                    *(["-noreset"] if self.layout.monitors else []),
                ],
                env=dict(os.environ),
                log_path=self.workdir / "xvfb.log",
                pass_fds=(write_end,),
            )
            os.close(write_end)
            write_end = None
            self.name = ":" + self._read_display_number(read_end)
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("XAUTHORITY", None)
        if self.layout.monitors:
            wait_for(self._set_monitors, what=f"the monitors {self.layout.monitors}")

    def _set_monitors(self):
        for monitor in self.layout.monitors:
            try:
                run(["xrandr", *monitor.setmonitor_args()], env=self.env)
            except subprocess.CalledProcessError:
                return False
        return self.monitors() == sorted(self.layout.monitors, key=lambda m: m.name)

    def monitors(self):
        """RandR's monitors as `xrandr --listmonitors` gives them, by name."""
        text = run(["xrandr", "--listmonitors"], env=self.env)
        found = []
        for line in text.splitlines()[1:]:
            # " 0: *right 1024/270x768/203+1024+0  screen"
            match = re.match(r"\s*\d+: \+?(\*?)(\S+) (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", line)
            if match:
                primary, name, w, h, x, y = match.groups()
                found.append(Monitor(name, int(x), int(y), int(w), int(h), primary == "*"))
        return sorted(found, key=lambda m: m.name)

    def _read_display_number(self, fd):
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(fd, 64) if ready else b""
            if not chunk:
                raise CheckFailed(f"Xvfb gave no display number; see {self.workdir / 'xvfb.log'}")
            text += chunk
        return text.decode().strip()

    def _published_workarea(self):
        if self.icewm.poll() is not None:
            return ICEWM_ENDED
        values = self.root_property("_NET_WORKAREA")
        if len(values) >= 4:
            x, y, w, h = values[:4]
            # IceWM publishes the full screen first and the reduced area once its taskbar is up.
            if self.layout.monitors:
                # Its one work area need not say so on several monitors.
                return (x, y, w, h) if self._taskbar() else None
            if (y > 0) if self.taskbar_at_top else (y + h < self.size[1]):
                return (x, y, w, h)
        return None

    def _taskbar(self):
        for window in self.tree():
            edge = window.y == self.primary.y if self.taskbar_at_top else window.bottom == self.primary.bottom
            on_primary = window.x == self.primary.x and window.right == self.primary.right
            if window.wm_class == '"icewm" "TaskBar"' and edge and on_primary:
                return window
        return None

    def change_monitors(self, monitors):
        """Replaces RandR's monitors while programs run, as a player who unplugs a monitor or
        gives one another mode (this Xvfb cannot change the screen's own size: its one output
        keeps its one mode). IceWM's taskbar stays where IceWM keeps it. Returns once the X
        server lists the new monitors."""
        # A monitor of the same name is not replaced in place: all go first.
        for old in self.layout.monitors:
            run(["xrandr", "--delmonitor", old.name], env=self.env)
        for monitor in monitors:
            run(["xrandr", *monitor.setmonitor_args()], env=self.env)
        wanted = sorted(monitors, key=lambda m: m.name)
        wait_for(lambda: self.monitors() == wanted, what=f"the monitors {wanted}")
        self.layout = Layout(self.size, tuple(monitors))
        self.primary = self.layout.primary
        log(f"monitors now {wanted}, IceWM's taskbar on the primary one: {self.find_taskbar()}")

    def find_taskbar(self):
        """IceWM's taskbar where it is now, if it stands along the whole of the primary monitor's
        bottom edge (after a change of the monitors IceWM may stretch it across the screen)."""
        primary = self.primary
        self.taskbar = next(
            (
                w for w in self.tree()
                if w.wm_class == '"icewm" "TaskBar"' and w.bottom == primary.bottom
                and w.x <= primary.x and primary.right <= w.right
            ),
            None,
        )
        return self.taskbar

    @property
    def ground_y(self):
        """The taskbar's top edge, or with the taskbar at the top or on another monitor, the
        primary monitor's bottom."""
        if self.layout.monitors:
            if self.taskbar_at_top or self.taskbar is None:
                return self.primary.bottom
            return self.taskbar.y
        x, y, w, h = self.workarea
        if self.desktop == "plasma":
            # Plasma 6's floating panel shows above the strip it reserves; its window, found
            # again (plasmashell makes a new one now and then), is shaped to what it draws.
            panel = desktops.panel_window(self.desktop, self)
            if panel is not None:
                return min(y + h, desktops.shown_top(self, panel))
        return y + h

    def root_property(self, name):
        """Integer values of a CARDINAL or WINDOW property of the root window."""
        try:
            text = run(["xprop", "-root", name], env=self.env)
        except subprocess.CalledProcessError:
            return []
        # "NAME(CARDINAL) = 0, 0, 1024, 742" or "NAME(WINDOW): window id # 0x..., 0x..."
        match = re.match(r"[^(]*\([^)]*\)\s*[:=](.*)", text, re.S)
        return [int(v, 0) for v in re.findall(r"0x[0-9a-f]+|\d+", match.group(1))] if match else []

    def tree(self):
        """Every window below the root, with absolute positions."""
        # A window that goes while xwininfo walks the tree fails the walk: it is walked again.
        text = wait_for(self._tree_text, what="xwininfo to walk the window tree")
        windows = []
        for line in text.splitlines():
            match = TREE_LINE.match(line)
            if match:
                xid, name, wm_class, w, h, x, y = match.groups()
                windows.append(
                    XWindow(xid, name.strip('"') if name != "(has no name)" else "", wm_class,
                            int(w), int(h), int(x), int(y))
                )
        return windows

    def _tree_text(self):
        try:
            return run(["xwininfo", "-root", "-tree"], env=self.env)
        except subprocess.CalledProcessError:
            return None

    def look(self, window):
        """The window as it is now, with its map state and override-redirect flag.
        Place, size and map state come from one reply of the X server, so they agree."""
        text = run(["xwininfo", "-id", window.id, "-children", "-stats"], env=self.env)

        def field(key):
            match = re.search(rf"{key}:\s+(.+)", text)
            return match.group(1).strip() if match else ""

        on_root = "(the root window)" in field("Parent window id")
        origin = "Relative" if on_root else "Absolute"
        now = XWindow(
            window.id,
            window.name,
            window.wm_class,
            int(field("Width") or 0),
            int(field("Height") or 0),
            int(field(f"{origin} upper-left X") or 0),
            int(field(f"{origin} upper-left Y") or 0),
        )
        now.viewable = field("Map State") == "IsViewable"
        now.override_redirect = field("Override Redirect State") == "yes"
        return now

    def screenshot(self):
        data = subprocess.run(
            ["import", "-window", "root", "-depth", "8", "rgb:-"],
            env=self.env,
            check=True,
            timeout=60,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        ).stdout
        width, height = self.size
        check(len(data) == width * height * 3, f"screenshot of {len(data)} bytes")
        return Image(width, height, data)

    def settled_screenshot(self, timeout=None, quiet=0.3):
        """Waits until two screenshots taken `quiet` seconds apart are identical."""
        last = [self.screenshot()]

        def settled():
            time.sleep(quiet)
            shot = self.screenshot()
            same = shot.data == last[0].data
            last[0] = shot
            return shot if same else None

        return wait_for(settled, timeout, interval=0, what="the screen to settle")

    def program_windows(self, exe_name):
        """The mapped windows of the program whose executable has this file name."""
        mine = [w for w in self.tree() if f'"{exe_name.lower()}"' in w.wm_class.lower()]
        looks = []
        for window in mine:
            try:
                looks.append(self.look(window))
            except subprocess.CalledProcessError:
                pass  # destroyed in the meantime
        return [w for w in looks if w.viewable]

    def xdotool(self, *args):
        return run(["xdotool", *map(str, args)], env=self.env)
