"""Runs a Windows program under Wine on a private X display with IceWM's taskbar.

A test file lists its cases and hands them to main():

    def boards_stand_on_the_taskbar(game):
        board = game.window("FrmDisp")
        check(board.bottom == game.ground_y + 2, "...")

    if __name__ == "__main__":
        harness.main([boards_stand_on_the_taskbar, ...])

Each case gets a Game: a fresh Xvfb display with IceWM, a copy of the booted Wine
prefix, and the program started from a temporary directory of its own. A native program
(build/x11/PKTN: no ".exe") runs straight on the display, with no Wine and no prefix
(a NativeGame); harness.native_program() says which kind --exe names. By default
the cases of a file share one game, started once, in the order given; with
fresh_game=True each case gets its own, and a case may start more with Game.start().
Everything started is stopped by process id when the file is done, also when a check
fails. What a case can do with its game:

    board = game.window("frmPow")            # waits until it is mapped; x, y, width, ...
    shot = game.screenshot("name.png")       # saved under --shots; shot.pixel(x, y)
    game.click(x, y, button=3)               # real pointer input through xdotool
    game.key(window, "Return")
    game.wait_for(lambda: ..., timeout=20, what="...")
    game.baseline                            # the desktop before the program started
    game.ground_y, game.running(), game.dir  # taskbar top, process alive, its folder
    game.scale, game.pixels                  # the program's pixels on the screen (game_pixels)
"""

import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

# Test files and scripts take these from here.
import desktops
from checks import TIMINGS, CheckFailed, check, log, wait_for  # noqa: F401
from game_pixels import GamePixels, scale_for_dpi
from pictures import Image, Picture  # noqa: F401
from processes import Processes
from wineprefix import REPO, base_prefix, stop_wine, wine_env
from xdisplay import ONE_MONITOR, Display, Layout, Monitor  # noqa: F401

# Starts of Wine and the program, each time Wine has taken the work area without the taskbar.
WORK_AREA_ATTEMPTS = 3

# Window sizes in pixels by which the game's windows are told apart: their captions
# are all alike.
WINDOW_SIZES = {
    "FrmDisp": (300, 16),
    "frmPow": (150, 16),
    "FrmMbox": (118, 49),
}


def window_sizes(dpi, scale=1):
    """The sizes on a screen of another dpi, where the program draws at dpi / scale, each of
    its pixels scale x scale: there the boards are their pictures' size, the bubble its size
    in twips (1770 x 735)."""
    drawn = dpi / scale
    sizes = dict(WINDOW_SIZES, FrmMbox=(twips_to_pixels(1770, drawn), twips_to_pixels(735, drawn)))
    return {name: (width * scale, height * scale) for name, (width, height) in sizes.items()}


def twips_to_pixels(twips, dpi):
    """As the toolkit rounds: to the nearest pixel, halves away from zero."""
    return int(twips * dpi / 1440 + 0.5)


class Game:
    """One run of the program on its own display, prefix and directory."""

    @staticmethod
    def scale_at(dpi):
        """The program's pixels are the screen's under Wine, at any dpi."""
        return 1

    def __init__(self, options, dpi=96, taskbar_at_top=False, layout=ONE_MONITOR, launcher=()):
        self.options = options
        # What the native program is started through (say prlimit with its limits).
        self.launcher = list(launcher)
        # The screen's logical dots per inch as Wine gives them to the program (the prefix's
        # LogPixels), where IceWM's taskbar stands, and the monitors.
        self.dpi = dpi
        self.taskbar_at_top = taskbar_at_top
        self.layout = layout
        # Each of the program's pixels shows as scale x scale pixels of the screen.
        self.scale = self.scale_at(dpi)
        self.window_sizes = window_sizes(dpi, self.scale)
        self.processes = Processes()
        self.workdir = Path(tempfile.mkdtemp(prefix="pktn-e2e-"))
        self.prefix = self.workdir / "wineprefix"
        self.process = None
        self.display = None

    @classmethod
    def start(cls, options=None, args=(), **screen):
        """Starts the program given by --exe (or options.exe) with extra arguments, on a screen
        of dpi=96, taskbar_at_top=False and layout=ONE_MONITOR unless given; the native program
        through a launcher=[command, ...] if one is given."""
        options = options or command_line_options()
        if cls is Game and is_native(options.exe):
            cls = WaylandGame if options.wayland else NativeGame
        game = cls(options, **screen)
        try:
            game._start(list(game.options.exe_args) + list(args))
        except BaseException:
            game.close()
            raise
        return game

    def _start(self, args):
        check(not self.launcher, "PKTN.exe is started by Wine, through nothing else")
        base = base_prefix()
        with TIMINGS.measure("prefix copy"):
            subprocess.run(["cp", "-a", str(base), str(self.prefix)], check=True, timeout=300)
        with TIMINGS.measure("Xvfb and IceWM start"):
            self.display = Display(self.workdir, self.processes, self.taskbar_at_top, self.layout)
        if self.dpi != 96:
            self._set_dpi()
        self.baseline = self.wait_stable()
        self._copy_program()
        self.env = wine_env(self.prefix, self.display.name)
        for attempt in range(1, WORK_AREA_ATTEMPTS + 1):
            self._launch(args)
            wine_bottom = self._wines_work_area_bottom()
            if wine_bottom is None or wine_bottom == self.ground_y:
                return
            # Wine took the work area from IceWM while its taskbar was being laid out, and
            # keeps it for as long as its server runs: the program saw no taskbar.
            log(
                f"Wine gives the work area's bottom as {wine_bottom}, IceWM {self.ground_y}: "
                f"starting Wine and the program again ({attempt} of {WORK_AREA_ATTEMPTS})"
            )
            self.processes.stop(self.process)
            stop_wine(self.prefix)
        raise CheckFailed("Wine never took IceWM's work area")

    def _copy_program(self):
        """The program, and the files given with --copy, in a folder of this run's own."""
        self.dir = self.workdir / self.options.folder
        self.dir.mkdir()
        self.exe = self.dir / Path(self.options.exe).name
        shutil.copy2(self.options.exe, self.exe)
        for extra in self.options.copy:
            shutil.copy2(extra, self.dir / Path(extra).name)

    def _set_dpi(self):
        """The prefix's dpi, which the program and the helpers beside it see as it is: Wine from
        version 9 on scales a program that is not dpi-aware as a whole, as Windows does, unless
        its compatibility settings say the program does its own scaling (Windows' "Override
        high DPI scaling behavior: Application", the HIGHDPIAWARE layer), which Wine looks up
        by the program's file name. Wine 8 scales no program."""
        exe = Path(self.options.exe)
        programs = {exe.name} | {helper.name for helper in exe.parent.glob("*.exe")}
        layers = "".join(f'"{name}"="~ HIGHDPIAWARE"\n' for name in sorted(programs))
        settings = self.workdir / "dpi.reg"
        settings.write_text(
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
            f'"LogPixels"=dword:{self.dpi:08x}\n\n'
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers]\n"
            f"{layers}",
            encoding="ascii",
        )
        code = subprocess.run(
            ["wine", "reg", "import", "Z:" + str(settings).replace("/", "\\")],
            env=wine_env(self.prefix),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=120,
        ).returncode
        check(code == 0, f"wine reg import of LogPixels={self.dpi} ended with {code}")
        stop_wine(self.prefix)

    def _launch(self, args):
        self.started_at = time.monotonic()
        # Wine's server and background processes inherit these streams: a file of ours,
        # never the test runner's pipe, which they would hold open.
        self.process = self.processes.start(
            ["wine", str(self.exe), *args], env=self.env, log_path=self.workdir / "wine.log", cwd=self.dir
        )

    def _wines_work_area_bottom(self):
        """The work area's bottom as Wine gives it to the program, read by work_area.exe (built
        beside the program) in the same prefix and display; None without the helper."""
        if not Path(self.options.exe).with_name("work_area.exe").is_file():
            return None
        code, text = self.run_helper("work_area")
        fields = text.split()
        check(code == 0 and len(fields) == 4, f"work_area.exe said {text!r} (exit code {code})")
        return int(fields[3])

    # -- facts

    @property
    def workarea(self):
        return self.display.workarea

    @property
    def ground_y(self):
        """The ground line: the taskbar's top edge on the primary monitor."""
        return self.display.ground_y

    @property
    def origin(self):
        """Where the game's own (0, 0) is on the screen: the primary monitor's top-left corner."""
        return (self.display.primary.x, self.display.primary.y)

    @property
    def pixels(self):
        """The program's pixels on the screen as its work area is now."""
        return GamePixels(self.scale, self.origin, self.ground_y)

    @property
    def drawn_dpi(self):
        """The dots per inch the program draws at: its sizes in twips become its pixels at these."""
        return self.dpi / self.scale

    def running(self):
        return self.process is not None and self.process.poll() is None

    def windows(self):
        """The program's windows that are mapped on the screen."""
        check(self.running(), f"the program has ended (exit code {self.process.returncode})")
        return self.display.program_windows(self.exe.name)

    def find_windows(self, name=None, width=None, height=None):
        if name is not None:
            width, height = self.window_sizes[name]
        return [
            w
            for w in self.windows()
            if (width is None or w.width == width) and (height is None or w.height == height)
        ]

    def window(self, name=None, width=None, height=None, timeout=None):
        """Waits until exactly one mapped window of the program has the size of the
        named window (or the given size) and the same place in two looks in a row
        (Wine may map a window before its last move reaches the X server), and
        returns it."""
        what = name or f"{width}x{height}"
        last = [None]

        def single():
            found = self.find_windows(name, width, height)
            window = found[0] if len(found) == 1 else None
            settled = window and last[0] and (window.id, window.x, window.y) == last[0]
            last[0] = (window.id, window.x, window.y) if window else None
            return window if settled else None

        try:
            return wait_for(single, timeout, what=f"the window {what} to be mapped")
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}; the program's mapped windows: {self.windows()}") from None

    def managed_window_ids(self):
        """Windows in IceWM's client list: the ones that get a taskbar button."""
        return {int(v) for v in self.display.root_property("_NET_CLIENT_LIST")}

    def picture(self, name):
        """One of the game's pictures, as shipped in assets/."""
        return Picture.load(self.options.assets / name)

    # -- screen

    def screenshot(self, save_as=None):
        shot = self.display.screenshot()
        if save_as:
            log(f"screenshot: {shot.save(self.options.shots / save_as)}")
        return shot

    def wait_stable(self, timeout=None):
        """Waits until the screen stops changing, and returns its screenshot."""
        return self.display.settled_screenshot(timeout)

    # -- input

    def pointer(self):
        """Where the pointer is, in screen pixels."""
        fields = dict(part.split(":", 1) for part in self.display.xdotool("getmouselocation").split())
        return int(fields["x"]), int(fields["y"])

    def move(self, x, y):
        # `xdotool mousemove --sync` to where the pointer already is waits 15 s for a move.
        if self.pointer() != (x, y):
            self.display.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.display.xdotool("click", button)

    def key(self, window, keys):
        self.display.xdotool("key", "--window", int(window.id, 16), keys)

    def run_helper(self, name, *args, timeout=120):
        """Runs a test helper built beside the program (tests/e2e/helpers/NAME.cpp) with wine
        in this game's prefix and display; returns its exit code and its output."""
        helper = Path(self.options.exe).with_name(name + ".exe")
        check(helper.is_file(), f"no {helper}: build it with PKTN.exe")
        out_path = self.workdir / (name + ".out")
        # Wine's processes would inherit a pipe of ours and hold it open: the output goes to a
        # file.
        with open(out_path, "wb") as out:
            code = subprocess.run(
                ["wine", str(helper), *map(str, args)],
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=subprocess.DEVNULL,
                timeout=timeout,
            ).returncode
        return code, out_path.read_text(encoding="utf-8")

    def wait_for(self, condition, timeout=None, what="the condition"):
        return wait_for(condition, timeout, what=what)

    # -- end

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.processes.stop(self.process)
        if self.prefix.exists():
            stop_wine(self.prefix)
        self.processes.stop_all()
        if self.display is not None:
            self.display.stop_desktop()
        if self.options.keep:
            log(f"kept {self.workdir}")
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)


class NativeGame(Game):
    """One run of the native Linux program on its own display and directory: no Wine."""

    log_name = "program.log"
    # From 192 dpi on it draws at a whole-number scale.
    scale_at = staticmethod(scale_for_dpi)

    def __init__(self, options, wayland_display=None, **screen):
        super().__init__(options, **screen)
        # The program plays on Wayland where WAYLAND_DISPLAY names a compositor that will do:
        # on the test's X display it has none, or one that names no compositor.
        self.wayland_display = wayland_display

    def _start(self, args):
        with TIMINGS.measure("Xvfb and IceWM start"):
            # GNOME brings the X display of its own Xwayland.
            display = Display
            if desktops.desktop_name() == "gnome":
                from gnome_display import GnomeDisplay as display
            self.display = display(self.workdir, self.processes, self.taskbar_at_top, self.layout)
        if self.dpi != 96:
            # The native program's dpi is the desktop's Xft.dpi resource.
            subprocess.run(
                ["xrdb", "-merge"], env=self.display.env, input=f"Xft.dpi: {self.dpi}\n", text=True,
                check=True, timeout=60,
            )
        self.baseline = self.wait_stable()
        command, cwd = [], None
        if self.options.installed:
            # As a player runs an installed program: where it is, in its folder nobody may write.
            self.exe = Path(self.options.exe)
            self.dir = self.exe.parent
        else:
            self._copy_program()
            cwd = self.dir
        self.env = dict(self.display.env)
        if self.options.user:
            command, cwd = self._as_user()
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.wayland_display is not None:
            self.env.update(WAYLAND_DISPLAY=self.wayland_display, XDG_RUNTIME_DIR=str(self.workdir))
        self.started_at = time.monotonic()
        self.process = self.processes.start(
            [*command, *self.launcher, str(self.exe), *args],
            env=self.env,
            log_path=self.workdir / self.log_name,
            cwd=cwd,
        )

    def _as_user(self):
        """The command prefix that runs the program as --user, with --home as its home and none
        of our XDG folders; and the folder to start it in."""
        check(self.options.home, "--user needs --home")
        home = Path(self.options.home)
        for name in [name for name in self.env if name.startswith("XDG_")]:
            del self.env[name]
        self.env.update(HOME=str(home), USER=self.options.user, LOGNAME=self.options.user)
        user = self.options.user
        return ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups", "--"], home

    def run_helper(self, name, *args, timeout=120):
        """Runs a native helper built beside the program on this game's display; returns its
        exit code and its output."""
        helper = Path(self.options.exe).with_name(name)
        check(helper.is_file(), f"no {helper}: build it with the native program")
        done = subprocess.run(
            [str(helper), *map(str, args)],
            env=self.env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=timeout,
        )
        return done.returncode, done.stdout.decode("utf-8")


# 1050 x 735: 840 x 588 logical pixels at 1.25, 700 x 490 at 1.5, 600 x 420 at 1.75.
FRACTIONAL_MODE = (1050, 735)


class WaylandGame(NativeGame):
    """One run of the native Linux program on a Wayland desktop of its own: headless sway with
    waybar's panel (wayland_display), or KWin with plasmashell's (kwin_display) where
    PKTN_E2E_DESKTOP=plasma, input through the project's pointer probe. The
    compositor tells no client where another's surfaces are: a case finds the game's windows in
    the screenshots, by their pictures."""

    def __init__(self, options, panel_layer="top", scale=1, hidden_globals=(), xwayland=False,
                 client_side_decorations=False, outputs=None, focus=None, protocol_log=False,
                 nested=False, **screen):
        super().__init__(options, **screen)
        # On sway only: a sway nested in another, whose outputs can be unplugged.
        self.nested = nested
        # The compositor as the program sees it, through the project's filter: without these
        # globals, or answering every toplevel that it is to draw its own title bar; and with
        # sway's Xwayland, whose display the program is given too.
        self.hidden_globals = list(hidden_globals)
        self.client_side_decorations = client_side_decorations
        self.xwayland = xwayland
        # The requests the program makes and the events it gets, in its log (libwayland's
        # WAYLAND_DEBUG), read by wayland_protocol.
        self.protocol_log = protocol_log
        # Several outputs side by side, of these scales, the new windows going to `focus`: the
        # screenshots and the pointer are of one of them (use_output), the first at start.
        self.outputs = list(outputs or [scale])
        self.focus = focus
        scale = self.outputs[0]
        if scale != int(scale):
            # At a fractional scale the program draws as the X11 program does at scale x 96
            # dpi: in the output's own pixels, at that dpi.
            check(len(self.outputs) == 1 and 1 < scale < 2,
                  "the tests run a fractional scale between 1 and 2 on one output")
            self.dpi = round(96 * scale)
            scale = 1
        # A mode that each of these scales divides, where one is a fraction: grim's picture of
        # an output is its logical size times its scale, resampled where that is not the mode.
        self.mode = {} if scale == self.outputs[0] else {"mode": FRACTIONAL_MODE}
        # The panel's layer: "top", with the game, drawn over it as the older surface, or
        # "bottom", below the game, where only the game's own cut hides what stands behind it;
        # and the output's integer scale, at which each of the program's pixels shows as
        # scale x scale pixels of the screenshots; the program draws at its dpi all the same.
        self.panel_layer = panel_layer
        self.scale = scale
        self.window_sizes = window_sizes(self.dpi * scale, scale)

    def _start(self, args):
        from kwin_display import PROBES, WAYLAND_DESKTOPS, wayland_desktop_name

        desktop = wayland_desktop_name()
        probe = Path(self.options.probe or Path(self.options.exe).with_name(PROBES[desktop]))
        check(probe.is_file(), f"no {probe}: build it with the native program")
        with TIMINGS.measure(f"the {desktop} desktop starts"):
            self.display = WAYLAND_DESKTOPS[desktop](
                self.workdir, self.processes, probe, self.taskbar_at_top, self.panel_layer,
                self.scale, xwayland=self.xwayland, outputs=self.outputs, focus=self.focus,
                **({"nested": True} if self.nested else {}),
                **self.mode,
            )
        self.baseline = self.display.baseline
        self.env = dict(self.display.env)
        if self.xwayland:
            self.env.update(DISPLAY=self.display.x_env["DISPLAY"])
        if self.hidden_globals or self.client_side_decorations:
            self.env.update(WAYLAND_DISPLAY=self.display.filter_globals(
                probe.with_name("global_filter"), self.hidden_globals,
                self.client_side_decorations))
        if self.protocol_log:
            self.env.update(WAYLAND_DEBUG="client")
        if self.options.installed:
            # As a player runs an installed program: where it is, with a home of the player's.
            check(self.options.home, "--installed on Wayland needs --home")
            user = self.display.user
            check(
                not self.options.user or user is None or user.pw_name == self.options.user,
                f"on Wayland the program runs as the desktop's user, not {self.options.user}",
            )
            self.exe = Path(self.options.exe)
            self.dir = self.exe.parent
            self.display.own(self.options.home)
            self.env.update(HOME=str(self.options.home))
        else:
            self._copy_program()
            self.display.own(self.dir)
            self.display.own(self.exe)
        self.started_at = time.monotonic()
        self.process = self.display.start(
            [*self.launcher, str(self.exe), *args], self.env, self.log_name, cwd=self.dir
        )

    @property
    def ground_y(self):
        return self.display.ground_y

    def use_output(self, name):
        """Screenshots, clicks, the baseline, the ground line and the scale are this output's."""
        self.display.use_output(name)
        self.baseline = self.display.baseline
        self.scale = self.display.scale
        self.window_sizes = window_sizes(self.dpi * self.scale, self.scale)

    @property
    def origin(self):
        """The test's desktop has one output, its corner the screen's."""
        return (0, 0)

    @property
    def drawn_dpi(self):
        return self.dpi

    def windows(self):
        raise CheckFailed("a Wayland compositor tells no client where the game's windows are")

    def window(self, name=None, width=None, height=None, timeout=None):
        """The bubble's or the landing board's place, read from a screenshot once it shows."""
        from wayland_screen import window_place

        check(name is not None, "on Wayland only the bubble and the boards are found by name")
        return wait_for(lambda: window_place(self, name, self.wait_stable()), timeout,
                        what=f"the window {name} to show")

    def pointer(self):
        raise CheckFailed("the pointer probe does not read the pointer back")

    def move(self, x, y):
        self.display.move(x, y)

    def click(self, x, y, button=1):
        self.display.click(x, y, button)

    def key(self, window, keys):
        """The keys go to the surface that has the keyboard, whichever `window` names."""
        self.display.key(*keys.split())

    def close(self):
        super().close()
        if self.display is not None:
            self.display.stop()


def wayland_program():
    """Whether the native program runs on a Wayland desktop (--wayland)."""
    return command_line_options().wayland


def is_native(exe):
    """Whether the program is a native Linux executable rather than a Windows one."""
    return not str(exe).lower().endswith(".exe")


def native_program():
    """Whether --exe names the native Linux program."""
    return is_native(command_line_options().exe)


# ---------------------------------------------------------------- the runner


_OPTIONS = []


def command_line_options():
    if not _OPTIONS:
        _OPTIONS.append(parse_options(sys.argv[1:]))
    return _OPTIONS[0]


def parse_options(argv):
    parser = argparse.ArgumentParser(description="an end-to-end test file of PKTN")
    parser.add_argument(
        "--exe", required=True, help="the program to run (PKTN.exe under Wine, or the native PKTN)"
    )
    parser.add_argument(
        "--exe-arg", dest="exe_args", action="append", default=[], help="an argument for the program"
    )
    parser.add_argument(
        "--copy", action="append", default=[], help="a file to put beside the program's copy"
    )
    parser.add_argument(
        "--folder", default="game", help="the name of the folder the program's copy runs in"
    )
    parser.add_argument(
        "--shots",
        type=Path,
        default=Path(os.environ.get("PKTN_E2E_SHOTS", REPO / "build" / "e2e-screenshots")),
        help="where screenshots go",
    )
    parser.add_argument(
        "--assets", type=Path, default=REPO / "assets", help="the folder of the game's pictures"
    )
    parser.add_argument(
        "--deadline", type=int, default=540, help="seconds after which the file gives up"
    )
    parser.add_argument("--keep", action="store_true", help="keep the temporary directory")
    parser.add_argument(
        "--installed",
        action="store_true",
        help="run the native program where it is installed, not a copy in a folder of its own",
    )
    parser.add_argument("--user", help="run the native program as this user (needs root)")
    parser.add_argument("--home", help="the home folder of --user for this run")
    parser.add_argument(
        "--wayland", action="store_true", help="run the native program on a Wayland desktop"
    )
    parser.add_argument(
        "--probe", help="the pointer probe of a Wayland desktop (default: beside the program)"
    )
    options = parser.parse_args(argv)
    # An installed program is started by its command, a link to where it lies, as a player
    # starts it; a program to copy is named by the file itself.
    options.exe = os.path.abspath(options.exe) if options.installed else str(Path(options.exe).resolve())
    check(Path(options.exe).is_file(), f"no program at {options.exe}")
    options.shots = options.shots.resolve()
    return options


class Interrupted(BaseException):
    """The run was stopped from outside or ran out of time: clean up and report."""


def _interrupt(signum, frame):
    raise Interrupted(signal.Signals(signum).name)


def main(cases, fresh_game=False, argv=None, **screen):
    """Runs the cases in order, prints one line per case and `N passed, N failed`,
    and exits non-zero when any case failed. `screen` goes to Game.start."""
    options = command_line_options() if argv is None else parse_options(argv)
    file_name = Path(sys.argv[0]).stem
    # The test runner's timeout would end us with no chance to stop what we started:
    # give up a little earlier, and clean up on a polite termination too.
    signal.signal(signal.SIGTERM, _interrupt)
    signal.signal(signal.SIGALRM, _interrupt)
    signal.alarm(options.deadline)
    passed = failed = 0
    shared = None
    start_failure = None
    try:
        for case in cases:
            game = None
            try:
                if fresh_game:
                    game = Game.start(options, **screen)
                elif start_failure is not None:
                    raise CheckFailed(f"the program did not start: {start_failure}")
                else:
                    if shared is None:
                        try:
                            shared = Game.start(options, **screen)
                        except Exception as error:
                            start_failure = error
                            raise
                    game = shared
                started = time.monotonic()
                case(game)
                TIMINGS.items.append((case.__name__, time.monotonic() - started))
                passed += 1
                log(f"PASS {case.__name__}")
            except (Exception, Interrupted, KeyboardInterrupt) as error:
                failed += 1
                if isinstance(error, (CheckFailed, Interrupted)):
                    detail = str(error) or type(error).__name__
                else:
                    detail = traceback.format_exc()
                log(f"FAIL {case.__name__}: {detail}")
                if game is not None:
                    keep_evidence(game, options.shots / f"{file_name}-{case.__name__}")
                if not isinstance(error, Exception):
                    break
            finally:
                if fresh_game and game is not None:
                    game.close()
    finally:
        signal.alarm(0)
        if shared is not None:
            shared.close()
    TIMINGS.report()
    log(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed or passed < len(cases) else 0)


def main_without_game(cases):
    """Runs cases that start what they need themselves, each a (name, function) pair, prints
    one line per case and `N passed, N failed`, and exits non-zero when any case failed."""
    command_line_options()
    passed = failed = 0
    for name, case in cases:
        try:
            case()
            passed += 1
            log(f"PASS {name}")
        except CheckFailed as failure:
            failed += 1
            log(f"FAIL {name}: {failure}")
    log(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


@contextlib.contextmanager
def own_game(evidence, **screen):
    """A game of a case's own (Game.start(**screen)), stopped when the case is done; when a
    check fails, the screen and the program's output are kept as `evidence`-failed.png..."""
    game = Game.start(**screen)
    try:
        yield game
    except CheckFailed:
        keep_evidence(game, game.options.shots / evidence)
        raise
    finally:
        game.close()


def keep_evidence(game, stem):
    """What the screen showed and what Wine (or the native program) said when a case failed."""
    Path(stem).parent.mkdir(parents=True, exist_ok=True)
    try:
        log(f"screenshot: {game.display.screenshot().save(f'{stem}-failed.png')}")
    except Exception as error:
        log(f"no screenshot: {error}")
    wine_log = game.workdir / "wine.log"
    if wine_log.exists():
        shutil.copy2(wine_log, f"{stem}-wine.log")
        log(f"Wine's output: {stem}-wine.log")
    program_log = game.workdir / NativeGame.log_name
    if program_log.exists():
        shutil.copy2(program_log, f"{stem}-program.log")
        log(f"the program's output: {stem}-program.log")
