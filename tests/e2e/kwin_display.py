"""A private KDE Plasma Wayland desktop for one test: KWin headless (--virtual, with Xwayland)
and plasmashell's bottom panel under a session bus of their own; screenshots through KWin's
ScreenShot2 interface and input through KWin's fake input (the project's kwin_pointer_probe).
KWin 6 runs instead as the one window of a headless sway, whose screen grim takes. The probe's
window is maximised, so that Plasma 6's panel stands on the screen's edge rather than floating.
The installed kwin_wayland carries a file capability a container cannot grant, so a copy of it
without one runs. As root everything runs as the tests' unprivileged user; the session bus lets
no other user in, so plasma_bus.py asks it for the harness, as that user."""

import os
import shutil
import subprocess
import time
from pathlib import Path

import desktops
from checks import CheckFailed, check, log, wait_for
from labwc_display import LabwcDisplay
from pictures import helper_screenshot
from wayland_display import PROBE_COLOUR, SCREEN, WaylandDisplay

SOCKET = "pktn-kwin"

# KWin's fake input and ScreenShot2 are for clients it trusts; these let the tests' own in.
KWIN_ENV = {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1", "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"}

SESSION = """\
"$PKTN_KWIN" {backend} --socket {socket} --width {width} --height {height} &
for i in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/{socket}" ] && break; sleep 0.1; done
export WAYLAND_DISPLAY={socket} QT_QPA_PLATFORM=wayland
# The services the bus starts for plasmashell (its activity manager) find KWin so.
dbus-update-activation-environment --all
echo "$DBUS_SESSION_BUS_ADDRESS" > "$XDG_RUNTIME_DIR/bus"
exec plasmashell
"""


class KwinDisplay(WaylandDisplay):
    """KWin, plasmashell and the pointer probe, started in `workdir` by `processes`."""

    # KWin centres a new window in the usable area: maximised, the probe fills it from its corner.
    probe_args = ("maximised",)
    layer_area_follows_panel = False

    def __init__(self, workdir, processes, probe, panel_at_top=False, panel_layer="top", scale=1,
                 xwayland=False, outputs=None, focus=None):
        # panel_layer is waybar's: KWin keeps plasmashell's panel above every layer surface
        # of the top layer, the game's too.
        check(list(outputs or [scale]) == [1] and focus is None,
              "the Plasma desktop of the tests runs one output at scale 1")
        check(not xwayland, "the Plasma desktop of the tests gives the program no X display")
        check(not panel_at_top, "the Plasma desktop of the tests starts with its panel at the "
              "bottom (move_panel moves it)")
        self._prepare(workdir, processes)
        self._set_outputs([1], [None])  # one output, shot whole
        try:
            self._start_desktop(probe)
        except BaseException:
            # The harness has no display to stop yet: nothing of the session may outlive this.
            processes.stop_all()
            self.stop_desktop()
            self.stop()
            raise

    def _start_desktop(self, probe):
        started = time.monotonic()
        self.outer = None
        if desktops.plasma_major() >= 6:
            # KWin 6 without a render node composites with QPainter and offers no ScreenShot2:
            # it runs as the one window of a headless sway, which it fills, and grim takes the
            # screen from that sway.
            self._start_outer_sway(*SCREEN)
        self.session = self._start_session()
        self.env = dict(self.base_env, WAYLAND_DISPLAY=SOCKET)
        self.bus = self._start_bus_helper()
        wait_for(lambda: self.panels() >= 1, 120, what="plasmashell's panel")
        self.probe = self.start_probe(probe)
        self.baseline = wait_for(self._panel_reserved, 60, what="the panel to reserve its strip")
        # The panel casts a shadow of a few rows on what stands above it: its height is
        # plasmashell's word, checked against the screen.
        self.panel_height = int(self.script_value("panels()[0].height"))
        self.ground_y = SCREEN[1] - self.panel_height
        self.panel_colour = self.baseline.pixel(SCREEN[0] // 2, SCREEN[1] - 1)
        shadow = self._find_ground()
        check(shadow <= self.ground_y and self.baseline.pixel(SCREEN[0] // 2, self.ground_y)
              == self.panel_colour, f"the panel of {self.panel_height} pixels does not show "
              f"from y={self.ground_y} (the probe's window ends at y={shadow})")
        log(f"KWin and plasmashell are up after {time.monotonic() - started:.1f} s: panel "
            f"{self.panel_height} pixels high, its shadow from y={shadow}, the probe's window "
            f"{self.ready_width}x{self.ready_height} at first, panel colour {self.panel_colour}")

    # -- processes

    def _start_session(self):
        home = Path(self.base_env["HOME"])
        for name in ("config", "share", "cache"):
            (home / name).mkdir()
        (home / "config" / "plasma-org.kde.plasma.desktop-appletsrc").write_text(desktops.plasma_panel())
        for file_name, text in desktops.PLASMA_SETTINGS.items():
            (home / "config" / file_name).write_text(text)
        kwin = self.config / "kwin_wayland"
        shutil.copyfile(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        kwin.chmod(0o755)
        self.base_env.update(
            XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "share"),
            XDG_CACHE_HOME=str(home / "cache"),
        )
        for path in (home, *home.iterdir(), *(home / "config").iterdir()):
            self.own(path)
        env = dict(self.base_env, PKTN_KWIN=str(kwin), **KWIN_ENV)
        if self.outer is None:
            backend = "--virtual --xwayland"
        else:
            backend = f"--wayland-display {self.outer_socket}"
            env.update(WAYLAND_DISPLAY=self.outer_socket)
        script = SESSION.format(backend=backend, socket=SOCKET, width=SCREEN[0], height=SCREEN[1])
        session = self.start(["dbus-run-session", "sh", "-c", script], env, "plasma.log")

        def bus_address():
            if session.poll() is not None:
                said = (self.workdir / "plasma.log").read_text(errors="replace").strip()
                raise CheckFailed(f"the Plasma session ended as it started: {said[-300:]}")
            path = self.runtime / "bus"
            if not path.is_file():
                return None
            check((self.runtime / SOCKET).exists(),
                  f"KWin made no socket; see {self.workdir / 'plasma.log'}")
            return path.read_text().strip()

        self.bus_address = wait_for(bus_address, 60, what="KWin's socket and the session bus")
        return session

    def _start_bus_helper(self):
        helper = Path(__file__).with_name("plasma_bus.py")
        env = dict(self.base_env, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        with open(self.workdir / "plasma_bus.log", "ab") as errors:
            process = subprocess.Popen(
                self.as_user(["/usr/bin/python3", str(helper)]), env=env, stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, stderr=errors, start_new_session=True,
            )
        self.processes.started.append(process)
        return process

    def _ask(self, request):
        self.bus.stdin.write(request.encode() + b"\n")
        self.bus.stdin.flush()
        line = self.bus.stdout.readline().decode(errors="replace")
        check(line, f"plasma_bus.py has ended; see {self.workdir / 'plasma_bus.log'}")
        if line.startswith("error "):
            raise CheckFailed(f"the Plasma session bus answered {request.split()[0]!r} "
                              f"with {line[6:].strip()}")
        return line

    def script_value(self, expression):
        """What plasmashell's scripting console prints for the expression."""
        return self._ask(f"script print({expression})")[len("ok "):].strip()

    def panels(self):
        try:
            return int(self.script_value("panels().length"))
        except (CheckFailed, ValueError):
            return 0  # plasmashell is not on the bus yet

    def _panel_reserved(self):
        """The screen once the maximised probe stands clear of the panel: the probe's colour down
        to a row, the panel's below it to the bottom."""
        shot = self.screenshot()
        x = SCREEN[0] // 2
        if shot.pixel(x, 0) != PROBE_COLOUR or shot.pixel(x, SCREEN[1] - 1) == PROBE_COLOUR:
            return None
        time.sleep(0.3)
        again = self.screenshot()
        return again if again.data == shot.data else None

    def _find_ground(self):
        """The first row below the probe's window in the middle column."""
        x, y = SCREEN[0] // 2, 0
        while y < SCREEN[1] and self.baseline.pixel(x, y) == PROBE_COLOUR:
            y += 1
        return y

    def move_panel(self, position):
        """Moves plasmashell's panel to the bottom or the top edge."""
        self.script_value(f'(panels()[0].location = "{position}")')
        row = SCREEN[1] - 1 if position == "bottom" else 0
        x = SCREEN[0] // 2
        wait_for(lambda: (lambda s: s.pixel(x, row) == self.panel_colour and s.pixel(
            x, SCREEN[1] - 1 - row) == PROBE_COLOUR)(self.screenshot()), 30,
            what=f"plasmashell's panel at the {position}")

    # -- input and screen

    def key(self, *names):
        raise CheckFailed("the Plasma desktop of the tests has no keyboard of the probe's")

    def screenshot(self):
        if self.outer is not None:
            # The outer sway's one output, which KWin's window fills.
            return self.grim(dict(self.base_env, WAYLAND_DISPLAY=self.outer_socket))
        return helper_screenshot(self.bus, "plasma_bus.py", "KWin")

    def stop_desktop(self):
        """What the session bus started and left running (Plasma's services)."""
        desktops.stop_leftovers(self.workdir, self.runtime)


def wayland_desktop_name():
    """The Wayland desktop the harness starts: PKTN_E2E_DESKTOP, sway unless set."""
    name = os.environ.get("PKTN_E2E_DESKTOP", "sway")
    if name not in WAYLAND_DESKTOPS:
        raise CheckFailed(
            f"on Wayland PKTN_E2E_DESKTOP={name!r} is none of {tuple(WAYLAND_DESKTOPS)}")
    return name


WAYLAND_DESKTOPS = {"sway": WaylandDisplay, "plasma": KwinDisplay, "labwc": LabwcDisplay}
PROBES = {"sway": "pointer_probe", "plasma": "kwin_pointer_probe", "labwc": "pointer_probe"}
