"""A private Wayland desktop for one test: headless sway with waybar's panel at the bottom (in
the top layer, with the game), grim for screenshots and the project's pointer probe for input
(the headless seat has no devices). sway refuses to run as root, so as root everything runs as
an unprivileged user of the tests' own, made on first use."""

import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from checks import CheckFailed, check, wait_for
from pictures import Image

SCREEN = (1024, 768)
PANEL_HEIGHT = 30
PANEL_COLOUR = (0x33, 0x66, 0x99)
# The probe's window fills the usable area below the game's surfaces in one colour.
PROBE_COLOUR = (0x40, 0x50, 0x60)
TEST_USER = "pktn-e2e"

# Each output shows a 1024 x 768 mode. sway's software renderer enlarges a buffer of a lower
# scale than its output's by repeating pixels, whatever its scale_filter says: the screen shows
# such a buffer as it shows one pixel-doubled by the program (wayland_protocol tells them apart).
SWAY_CONFIG = """output * background #202020 solid_color
{xwayland}
default_border none
default_floating_border normal
focus_follows_mouse no
"""


def logical_size(scale, screen=SCREEN):
    """An output's size in the desktop's logical coordinates: its mode divided by its scale,
    rounded down as wlroots does."""
    return int(screen[0] / scale), int(screen[1] / scale)


def output_lines(scales, prefix="HEADLESS", screen=SCREEN):
    """The outputs HEADLESS-1, HEADLESS-2... of these scales and mode, side by side from the
    left; the outputs of a nested sway (WL-1, WL-2...) take the size of their windows."""
    lines, x = [], 0
    for number, scale in enumerate(scales, 1):
        mode = f"mode {screen[0]}x{screen[1]} " if prefix == "HEADLESS" else ""
        lines.append(f"output {prefix}-{number} {mode}position {x} 0 scale {scale}\n")
        x += logical_size(scale, screen)[0]
    return "".join(lines)


# The sway that a nested sway's outputs are windows of: one output as wide as they are side by
# side, tiled without borders, so that each is one SCREEN.
OUTER_SWAY_CONFIG = """output HEADLESS-1 mode {width}x{height} background #000000 solid_color
xwayland disable
default_border none
focus_follows_mouse no
"""


def waybar_config(position, layer):
    return (
        '{"layer": "%s", "position": "%s", "height": %d, "modules-left": [], '
        '"modules-center": [], "modules-right": []}' % (layer, position, PANEL_HEIGHT)
    )


WAYBAR_STYLE = "* { min-height: 0; } window#waybar { background: #%02x%02x%02x; }\n" % PANEL_COLOUR


def test_user():
    """The user the desktop runs as: ourselves, or as root the tests' own unprivileged one."""
    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam(TEST_USER)
    except KeyError:
        pass
    made = subprocess.run(
        ["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", TEST_USER],
        timeout=60, stdin=subprocess.DEVNULL, capture_output=True, text=True,
    )
    try:
        # Another test file running at the same time may have made it first.
        return pwd.getpwnam(TEST_USER)
    except KeyError:
        raise CheckFailed(f"useradd {TEST_USER} failed: {made.stderr.strip()}") from None


class WaylandDisplay:
    """sway, waybar and the pointer probe, started in `workdir` by `processes`."""

    # The probe's arguments after its colour and the size of the desktop in its units.
    probe_args = ()
    panel_colour = PANEL_COLOUR
    panel_height = PANEL_HEIGHT
    # waybar's panel reserves its zone as a layer surface: the area the compositor gives the
    # game's layer surfaces moves with it at once.
    layer_area_follows_panel = True
    screen = SCREEN  # each output's mode

    @property
    def panel_column(self):
        """Where the panel is looked for: near the screen's right edge, away from the game,
        within the panel also where an output's logical width is a pixel short of its mode."""
        return self.screen[0] - 2

    def __init__(self, workdir, processes, probe, panel_at_top=False, panel_layer="top", scale=1,
                 xwayland=False, outputs=None, focus=None, nested=False, mode=SCREEN):
        # Each output's mode: 1024 x 768 unless the tests need a size that an output's scale
        # divides (grim's picture of an output is its logical size times its scale).
        self.screen = tuple(mode)
        self._prepare(workdir, processes)
        self.panel_layer = panel_layer
        # The outputs' scales, side by side (one of `scale` unless given). Nested, the sway the
        # game plays on runs on another, its outputs that sway's windows, which can go away
        # as a monitor is unplugged (sway 1.7 refuses to disable a headless output).
        scales = list(outputs or [scale])
        prefix = "WL" if nested else "HEADLESS"
        self._set_outputs(scales, [f"{prefix}-{n}" for n in range(1, len(scales) + 1)])
        # With Xwayland, started at once, sway tells its X display to the commands it runs.
        self.x_display_file = self.runtime / "x-display"
        xwayland_lines = (
            f"xwayland force\nexec printenv DISPLAY > {self.x_display_file}"
            if xwayland else "xwayland disable"
        )
        (self.config / "sway").write_text(SWAY_CONFIG.format(xwayland=xwayland_lines)
                                          + output_lines(self.scales, prefix, self.screen))
        (self.config / "waybar.css").write_text(WAYBAR_STYLE)
        self.outer = None
        sway_env = self.compositor_env
        if nested:
            self._start_outer_sway(SCREEN[0] * len(self.scales), SCREEN[1])
            sway_env = dict(sway_env, WLR_BACKENDS="wayland", WLR_WL_OUTPUTS=str(len(self.scales)),
                            WAYLAND_DISPLAY=self.outer_socket)
            del sway_env["WLR_HEADLESS_OUTPUTS"]
        self.sway = self.start(["sway", "-c", str(self.config / "sway")], sway_env, "sway.log")
        socket = wait_for(self._socket, 30, what="sway's Wayland socket")
        self.env = dict(self.base_env, WAYLAND_DISPLAY=socket)
        if focus is not None:
            # The output the compositor gives a new window, the pointer's window first.
            self.sway_command(f"focus output {focus}")
        self._start_clients(probe, panel_at_top)
        self.x_env = self._x_display() if xwayland else None

    def _start_clients(self, probe, panel_at_top):
        """The panel, the probe and the keyboard; then each output's screen as they left it."""
        self.move_panel("top" if panel_at_top else "bottom")
        self.probe = self.start_probe(probe)
        # A keyboard that stays, as a real one does: each use of wtype brings a keyboard of its
        # own, and the seat would lose its keyboard, and the clients theirs, as each went.
        self.keyboard = self.start(["wtype", "-s", "2000000000"], self.env, "keyboard.log")
        self.baselines = {}
        for name in reversed(self.names):
            self.use_output(name)
            self.baselines[name] = self.settled_screenshot()
        self.ground_ys = {name: self._panel_edge(shot) for name, shot in self.baselines.items()}
        self.use_output(self.names[0])

    def _prepare(self, workdir, processes):
        """The user, runtime folder, home and environment the desktop runs with."""
        self.workdir = Path(workdir)
        self.processes = processes
        self.user = test_user()
        self.runtime = Path(tempfile.mkdtemp(prefix="pktn-wl-run-"))
        self.runtime.chmod(0o700)
        self.own(self.runtime)
        self.workdir.chmod(0o755)
        self.config = self.workdir / "desktop"
        self.config.mkdir()
        self.base_env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": str(self.config),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "LANG": os.environ.get("LANG", "C.UTF-8"),
        }

    @property
    def compositor_env(self):
        """A wlroots compositor's environment: headless outputs drawn in software, no devices."""
        return dict(self.base_env, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                    WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS=str(len(self.scales)))

    def _set_outputs(self, scales, names):
        """The outputs of these scales and names, side by side from the left. Screenshots and
        the pointer's places are in the pixels of one of them (use_output), the first at
        first, at any scale."""
        self.scales = scales
        self.names = names
        self.output = names[0]
        self.scale = scales[0]

    def use_output(self, name):
        """Screenshots, the pointer's places, the baseline and the ground line are this
        output's from now on."""
        self.output = name
        self.scale = self.scales[self.names.index(name)]
        if name in getattr(self, "ground_ys", {}):
            self.baseline = self.baselines[name]
            self.ground_y = self.ground_ys[name]

    def output_left(self, name):
        """The output's left edge in the desktop's logical coordinates."""
        number = self.names.index(name)
        return sum(logical_size(s, self.screen)[0] for s in self.scales[:number])

    @property
    def pointer_units(self):
        """The pointer probe's units to one logical pixel: the largest whole-number scale, in
        which a place on any output's pixels is a whole number; or where a scale is a fraction
        below 2, 4, in which the middle of each of the output's pixels is less than half a
        pixel from a unit."""
        if any(s != int(s) for s in self.scales):
            return 4
        return max(self.scales)

    @property
    def pointer_extent(self):
        """The desktop's logical size in the pointer probe's units."""
        units = self.pointer_units
        width = sum(logical_size(s, self.screen)[0] for s in self.scales)
        height = max(logical_size(s, self.screen)[1] for s in self.scales)
        return width * units, height * units

    # -- processes

    def own(self, path):
        if self.user is not None:
            os.chown(path, self.user.pw_uid, self.user.pw_gid)

    def as_user(self, args):
        if self.user is None:
            return list(args)
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
                "--clear-groups", "--", *args]

    def start(self, args, env, log_name, cwd=None, **kwargs):
        return self.processes.start(
            self.as_user(args), env=env, log_path=self.workdir / log_name, cwd=cwd, **kwargs
        )

    def _start_outer_sway(self, width, height):
        """The headless sway a nested compositor runs in, as its one window: self.outer, whose
        socket is self.outer_socket."""
        (self.config / "outer-sway").write_text(OUTER_SWAY_CONFIG.format(width=width, height=height))
        self.own(self.config / "outer-sway")
        env = dict(self.base_env, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS="1")
        self.outer = self.start(["sway", "-c", str(self.config / "outer-sway")], env,
                                "outer-sway.log")
        self.outer_socket = wait_for(lambda: self._socket(self.outer), 30,
                                     what="the outer sway's Wayland socket")

    def _socket(self, sway=None):
        """The Wayland socket of this desktop's sway (or of `sway`): the first one it made, the
        outer sway's made before."""
        sway = sway or self.sway
        found = sorted(p.name for p in self.runtime.glob("wayland-*") if not p.name.endswith(".lock"))
        if sway.poll() is not None:
            raise CheckFailed(f"sway ended with {sway.returncode}; see {self.workdir}")
        if sway is getattr(self, "sway", None) and self.outer is not None:
            found = [name for name in found if name != self.outer_socket]
        return found[0] if found else None

    def _ipc_socket(self, sway=None):
        sockets = sorted(self.runtime.glob(f"sway-ipc.*.{(sway or self.sway).pid}.sock"))
        check(sockets, "sway has no IPC socket")
        return sockets[0]

    def unplug(self, name):
        """A nested desktop's output goes, as a monitor unplugged: its window on the outer sway
        is closed."""
        check(self.outer is not None, "only a nested desktop's outputs can be unplugged")
        subprocess.run(
            self.as_user(["swaymsg", "-s", str(self._ipc_socket(self.outer)),
                          f'[title="wlroots - {name}"] kill']),
            env=self.env, check=True, timeout=60, stdin=subprocess.DEVNULL, capture_output=True,
        )
        wait_for(lambda: name not in [o["name"] for o in self.sway_outputs()], 30,
                 what=f"sway to lose its output {name}")
        self.names = [n for n in self.names if n != name]

    def _x_display(self):
        """The environment of an X client of sway's Xwayland, once its display answers (to the
        desktop's user: it lets in no other)."""

        def answering():
            name = self.x_display_file.read_text().strip() if self.x_display_file.exists() else ""
            if not name:
                return None
            env = dict(self.base_env, DISPLAY=name)
            done = subprocess.run(self.as_user(["xprop", "-root", "-notype"]), env=env, timeout=60,
                                  stdin=subprocess.DEVNULL, capture_output=True)
            return env if done.returncode == 0 else None

        return wait_for(answering, 30, what="sway's Xwayland display")

    def filter_globals(self, filter_program, interfaces, client_side_decorations=False):
        """Starts the project's global filter on a socket of its own before sway's, hiding the
        interfaces from its clients, and with client_side_decorations answering each toplevel
        that it is to draw its own title bar; returns its socket's name, for WAYLAND_DISPLAY."""
        name = "pktn-filtered"
        upstream = self.runtime / self.env["WAYLAND_DISPLAY"]
        with open(self.workdir / "global_filter.log", "ab") as errors:
            process = subprocess.Popen(
                self.as_user([str(filter_program), str(self.runtime / name), str(upstream),
                              *(["--client-side-decorations"] if client_side_decorations else []),
                              *interfaces]),
                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=errors,
                text=True, start_new_session=True,
            )
        # Stopped by its id with the rest; each client's process ends with it.
        self.processes.started.append(process)
        line = process.stdout.readline()
        check(line.startswith("ready"), f"the global filter said {line!r}")
        return name

    def move_panel(self, position):
        """Starts waybar's panel at the bottom or the top, in place of the one running."""
        if getattr(self, "waybar", None) is not None:
            self.processes.stop(self.waybar)
        config = self.config / f"waybar-{position}.json"
        config.write_text(waybar_config(position, self.panel_layer))
        # waybar 0.12 (Debian 13) ends at once without a session bus; it is given one of its own.
        bus = ["dbus-run-session", "--"] if shutil.which("dbus-run-session") else []
        self.waybar = self.start(
            [*bus, "waybar", "-c", str(config), "-s", str(self.config / "waybar.css")], self.env,
            "waybar.log",
        )
        row = self.screen[1] - 1 if position == "bottom" else 0
        shown = self.output
        for name in self.names:
            self.use_output(name)
            wait_for(lambda: self.screenshot().pixel(self.panel_column, row) == PANEL_COLOUR, 30,
                     what=f"waybar's panel at the {position} of {name}")
        self.use_output(shown)

    def start_probe(self, probe):
        with open(self.workdir / "probe.log", "ab") as errors:
            process = subprocess.Popen(
                self.as_user([str(probe), "%02x%02x%02x" % PROBE_COLOUR,
                              *map(str, self.pointer_extent), *self.probe_args]),
                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors,
                text=True, bufsize=1, start_new_session=True,
            )
        # Stopped by its id with the rest.
        self.processes.started.append(process)
        self.probe_process = process
        line = process.stdout.readline()
        check(line.startswith("ready"), f"the pointer probe said {line!r}")
        # The size its window was given.
        self.ready_width, self.ready_height = map(int, line.split()[1:3])
        self.presses = []
        return process

    # -- input

    def _command(self, line):
        self.probe_process.stdin.write(line + "\n")
        self.probe_process.stdin.flush()
        while True:
            answer = self.probe_process.stdout.readline()
            check(answer, "the pointer probe has ended")
            if answer.startswith("press"):
                self.presses.append(tuple(int(v) for v in answer.split()[1:]))
            elif answer.strip() == "done":
                return
            else:
                raise CheckFailed(f"the pointer probe said {answer!r}")

    def move(self, x, y):
        """To the pixel (x, y) of the output in use."""
        units, scale = self.pointer_units, self.scale
        left = self.output_left(self.output) * units
        # On the pixel's middle where a logical unit is a fraction of one.
        half = 0 if scale == int(scale) else 0.5
        self._command(f"move {left + int((x + half) * units / scale)} "
                      f"{int((y + half) * units / scale)}")

    def press(self, button=1):
        self._command(f"down {button}")

    def release(self, button=1):
        self._command(f"up {button}")

    def click(self, x, y, button=1):
        self.move(x, y)
        self.press(button)
        self.release(button)

    def move_in_range(self, x, y):
        """To (x, y) of the probe's range (pointer_extent), which sway spreads over the outputs
        as they are then."""
        self._command(f"move {x} {y}")

    def click_in_range(self, x, y, button=1):
        self.move_in_range(x, y)
        self.press(button)
        self.release(button)

    def key(self, *names):
        """Presses and lets go of the keys (XKB names: Return, Escape, Down...) in turn, on the
        surface that has the keyboard, through a virtual keyboard (wtype)."""
        args = [part for name in names for part in ("-k", name)]
        subprocess.run(self.as_user(["wtype", *args]), env=self.env, check=True, timeout=60,
                       stdin=subprocess.DEVNULL, capture_output=True)

    def sway_tree(self):
        """sway's tree of outputs, workspaces and windows (swaymsg -t get_tree)."""
        return self._sway_query("get_tree")

    def sway_outputs(self):
        """sway's active outputs (swaymsg -t get_outputs): names and logical rectangles."""
        return [o for o in self._sway_query("get_outputs") if o.get("active")]

    def _sway_query(self, kind):
        import json

        out = subprocess.run(
            self.as_user(["swaymsg", "-s", str(self._ipc_socket()), "-t", kind, "-r"]),
            env=self.env, check=True, timeout=60, stdin=subprocess.DEVNULL, capture_output=True,
        ).stdout
        return json.loads(out)

    def windows_titled(self, title):
        """The windows of sway's tree with this title, floating or tiled."""
        found = []

        def walk(node):
            if node.get("name") == title and node.get("type") in ("con", "floating_con"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.sway_tree())
        return found

    def close_window(self, title):
        """Asks the window of this title to close, as its title bar's close box does."""
        self.sway_command(f'[title="{title}"] kill')

    def sway_command(self, command):
        subprocess.run(
            self.as_user(["swaymsg", "-s", str(self._ipc_socket()), command]),
            env=self.env, check=True, timeout=60, stdin=subprocess.DEVNULL, capture_output=True,
        )

    # -- screen

    def screenshot(self):
        return self.grim(self.env, "-o", self.output)

    def grim(self, env, *args):
        """A screenshot by grim on the compositor of `env`, with grim's arguments."""
        out = self.runtime / "shot.ppm"
        subprocess.run(self.as_user(["grim", "-t", "ppm", *args, str(out)]), env=env, check=True,
                       timeout=60, stdin=subprocess.DEVNULL, capture_output=True)
        blob = out.read_bytes()
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", blob)
        check(header is not None, "grim gave no 8-bit PPM")
        width, height = int(header.group(1)), int(header.group(2))
        return Image(width, height, blob[header.end() : header.end() + width * height * 3])

    def settled_screenshot(self, timeout=None, quiet=0.3):
        last = [self.screenshot()]

        def same():
            time.sleep(quiet)
            shot = self.screenshot()
            if shot.data == last[0].data:
                return shot
            last[0] = shot
            return None

        return wait_for(same, timeout, what="the screen to settle")

    def _panel_edge(self, shot):
        """The panel's top edge: the first row of the panel's colour from the bottom up."""
        x, y = self.panel_column, self.screen[1] - 1
        while y > 0 and shot.pixel(x, y - 1) == PANEL_COLOUR:
            y -= 1
        return y if shot.pixel(x, self.screen[1] - 1) == PANEL_COLOUR else self.screen[1]

    def stop(self):
        shutil.rmtree(self.runtime, ignore_errors=True)

    def stop_desktop(self):
        """Nothing of this desktop outlives the processes the game's run stopped."""
