"""Runs a Windows program under Wine on a private X display with IceWM's taskbar.

A test file lists its cases and hands them to main():

    def boards_stand_on_the_taskbar(game):
        board = game.window("FrmDisp")
        check(board.bottom == game.ground_y + 2, "...")

    if __name__ == "__main__":
        harness.main([boards_stand_on_the_taskbar, ...])

Each case gets a Game: a fresh Xvfb display with IceWM, a copy of the booted Wine
prefix, and the program started from a temporary directory of its own. By default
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
"""

import argparse
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCREEN = (1024, 768)
# A desktop colour that no picture of the game uses, so every painted pixel shows.
BACKGROUND = (0x20, 0x40, 0x60)
WINE_ENV = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winebus.sys,wineusb.sys=d",
}
DEFAULT_TIMEOUT = float(os.environ.get("PKTN_E2E_TIMEOUT", "60"))

# Window sizes in pixels by which the game's windows are told apart: their captions
# are all alike.
WINDOW_SIZES = {
    "FrmDisp": (300, 16),
    "frmPow": (150, 16),
    "FrmMbox": (118, 49),
}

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


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(condition, timeout=None, interval=0.1, what="the condition"):
    """Polls condition() until it returns something true, and returns that."""
    timeout = DEFAULT_TIMEOUT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def log(message):
    print(message, flush=True)


class Timings:
    """Wall-clock figures of one file's run, printed at its end."""

    def __init__(self):
        self.items = []

    def measure(self, what):
        timings = self

        class Span:
            def __enter__(self):
                self.start = time.monotonic()

            def __exit__(self, *exc):
                timings.items.append((what, time.monotonic() - self.start))

        return Span()

    def report(self):
        if self.items:
            log("timing: " + ", ".join(f"{what} {seconds:.1f} s" for what, seconds in self.items))


TIMINGS = Timings()


# ---------------------------------------------------------------- pictures


class Image:
    """RGB pixels, top row first, with pixel access, comparison and PNG output."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def row(self, y):
        return self.data[y * self.width * 3 : (y + 1) * self.width * 3]

    def changed_pixels(self, other):
        """Set of (x, y) whose colour differs between two images of the same size."""
        changed = set()
        for y in range(self.height):
            a, b = self.row(y), other.row(y)
            if a == b:
                continue
            for x in range(self.width):
                if a[x * 3 : x * 3 + 3] != b[x * 3 : x * 3 + 3]:
                    changed.add((x, y))
        return changed

    def save(self, path):
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        raw = b"".join(b"\0" + self.row(y) for y in range(self.height))

        def chunk(kind, body):
            return (
                struct.pack(">I", len(body))
                + kind
                + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
            )

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        path.write_bytes(
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b"")
        )
        return path


class Picture(Image):
    """An uncompressed BMP (1, 4, 8 or 24 bits per pixel). Its key colour is the colour
    of its top-left pixel; every pixel of another colour is opaque."""

    @classmethod
    def load(cls, path):
        blob = Path(path).read_bytes()
        if blob[:2] != b"BM":
            raise ValueError(f"{path}: not a BMP file")
        offset = struct.unpack_from("<I", blob, 10)[0]
        header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", blob, 14)
        if compression != 0:
            raise ValueError(f"{path}: compressed BMP")
        palette = []
        if bits <= 8:
            colours = struct.unpack_from("<I", blob, 46)[0] or (1 << bits)
            base = 14 + header_size
            palette = [
                (blob[base + 4 * i + 2], blob[base + 4 * i + 1], blob[base + 4 * i])
                for i in range(colours)
            ]
        top_down = height < 0
        height = abs(height)
        stride = (width * bits + 31) // 32 * 4
        data = bytearray()
        for y in range(height):
            stored = y if top_down else height - 1 - y
            line = blob[offset + stored * stride : offset + (stored + 1) * stride]
            for x in range(width):
                if bits == 24:
                    b, g, r = line[x * 3 : x * 3 + 3]
                    data += bytes((r, g, b))
                else:
                    bit = x * bits
                    index = (line[bit // 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1)
                    data += bytes(palette[index])
        return cls(width, height, data)

    @property
    def key(self):
        return self.pixel(0, 0)

    def opaque_pixels(self):
        """(x, y) -> colour of every opaque pixel."""
        key = self.key
        return {
            (x, y): self.pixel(x, y)
            for y in range(self.height)
            for x in range(self.width)
            if self.pixel(x, y) != key
        }


# ---------------------------------------------------------------- processes


def run(args, env=None, timeout=60, **kwargs):
    return subprocess.run(
        args,
        env=env,
        timeout=timeout,
        check=True,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        **kwargs,
    ).stdout


class Processes:
    """The processes a game started, each in a session of its own, so that stopping
    one by its id also stops what it spawned."""

    def __init__(self):
        self.started = []

    def start(self, args, env, log_path, cwd=None, **kwargs):
        with open(log_path, "ab") as out:
            process = subprocess.Popen(
                args,
                env=env,
                cwd=cwd,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=subprocess.STDOUT,
                start_new_session=True,
                **kwargs,
            )
        self.started.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)
        self.started.clear()


# ---------------------------------------------------------------- X display


class XWindow:
    """An X window as the X server reports it: absolute position and size in pixels."""

    def __init__(self, xid, name, wm_class, width, height, x, y):
        self.id, self.name, self.wm_class = xid, name, wm_class
        self.width, self.height, self.x, self.y = width, height, x, y

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, x, y):
        return self.x <= x < self.right and self.y <= y < self.bottom

    def __repr__(self):
        return f"<{self.id} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}>"


TREE_LINE = re.compile(
    r"^\s*(0x[0-9a-f]+) (.*?): \((.*)\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$"
)


class Display:
    """A private Xvfb screen with IceWM and its taskbar at the bottom."""

    def __init__(self, workdir, processes):
        self.processes = processes
        self.workdir = Path(workdir)
        read_end, write_end = os.pipe()
        try:
            self.xvfb = processes.start(
                [
                    "Xvfb",
                    "-displayfd",
                    str(write_end),
                    "-screen",
                    "0",
                    f"{SCREEN[0]}x{SCREEN[1]}x24",
                    "-nolisten",
                    "tcp",
                    "-dpi",
                    "96",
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
        config = self.workdir / "icewm"
        config.mkdir()
        (config / "preferences").write_text(ICEWM_PREFERENCES)
        self.icewm = processes.start(
            ["icewm"], env=dict(self.env, ICEWM_PRIVCFG=str(config)), log_path=self.workdir / "icewm.log"
        )
        self.workarea = wait_for(self._published_workarea, what="IceWM to publish its work area")
        self.taskbar = wait_for(self._taskbar, what="IceWM's taskbar to be mapped")
        # IceWM clears the root window as it starts; the colour goes on afterwards.
        run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], env=self.env)
        wait_for(
            lambda: self.screenshot().pixel(SCREEN[0] // 2, 0) == BACKGROUND,
            what="the desktop's background colour",
        )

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
        values = self.root_property("_NET_WORKAREA")
        if len(values) >= 4:
            x, y, w, h = values[:4]
            # IceWM publishes the full screen first and the reduced area once its taskbar is up.
            if y + h < SCREEN[1]:
                return (x, y, w, h)
        return None

    def _taskbar(self):
        for window in self.tree():
            if window.wm_class == '"icewm" "TaskBar"' and window.bottom == SCREEN[1]:
                return window
        return None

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
        text = run(["xwininfo", "-root", "-tree"], env=self.env)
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

    def window_facts(self, window):
        """Map state and override-redirect flag, as xwininfo reports them."""
        text = run(["xwininfo", "-id", window.id], env=self.env)
        facts = {}
        for key in ("Map State", "Override Redirect State"):
            match = re.search(rf"{key}: (\S+)", text)
            facts[key] = match.group(1) if match else ""
        return facts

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
        check(len(data) == SCREEN[0] * SCREEN[1] * 3, f"screenshot of {len(data)} bytes")
        return Image(SCREEN[0], SCREEN[1], data)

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
        return [w for w in mine if self.window_facts(w)["Map State"] == "IsViewable"]

    def xdotool(self, *args):
        return run(["xdotool", *map(str, args)], env=self.env)


# ---------------------------------------------------------------- Wine prefixes


def wine_env(prefix, display=None):
    env = dict(os.environ, WINEPREFIX=str(prefix), **WINE_ENV)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    return env


def wineserver(env, *args, check=True):
    """Runs wineserver with none of our streams, which a server it starts would keep."""
    subprocess.run(
        ["wineserver", *args],
        env=env,
        check=check,
        timeout=60,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )


def stop_wine(prefix):
    """Ends every process of the prefix and its server."""
    env = wine_env(prefix)
    for args in (["-k"], ["-w"]):
        try:
            wineserver(env, *args, check=False)
        except subprocess.TimeoutExpired:
            pass


def base_prefix():
    """The booted prefix that every game copies: the test command's, or else one the
    harness boots once into the user's cache and keeps for later runs."""
    given = os.environ.get("PKTN_E2E_WINEPREFIX")
    if given:
        check(Path(given, "system.reg").exists(), f"PKTN_E2E_WINEPREFIX={given} is not a booted prefix")
        return Path(given)
    cache = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "pktn"
    cache.mkdir(parents=True, exist_ok=True)
    prefix = cache / "e2e-wineprefix"
    with open(cache / "e2e-wineprefix.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (prefix / ".pktn-ready").exists():
            log(f"booting a Wine prefix in {prefix} (once)")
            with TIMINGS.measure("prefix boot"):
                shutil.rmtree(prefix, ignore_errors=True)
                subprocess.run(
                    ["bash", str(REPO / "scripts" / "wine-prefix.sh"), str(prefix)],
                    check=True,
                    stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    timeout=600,
                )
            (prefix / ".pktn-ready").touch()
    return prefix


# ---------------------------------------------------------------- the game


class Game:
    """One run of the program on its own display, prefix and directory."""

    def __init__(self, options):
        self.options = options
        self.processes = Processes()
        self.workdir = Path(tempfile.mkdtemp(prefix="pktn-e2e-"))
        self.prefix = self.workdir / "wineprefix"
        self.process = None
        self.display = None

    @classmethod
    def start(cls, options=None, args=()):
        """Starts the program given by --exe (or options.exe) with extra arguments."""
        game = cls(options or command_line_options())
        try:
            game._start(list(game.options.exe_args) + list(args))
        except BaseException:
            game.close()
            raise
        return game

    def _start(self, args):
        base = base_prefix()
        with TIMINGS.measure("prefix copy"):
            subprocess.run(["cp", "-a", str(base), str(self.prefix)], check=True, timeout=300)
        with TIMINGS.measure("Xvfb and IceWM start"):
            self.display = Display(self.workdir, self.processes)
        self.baseline = self.wait_stable()
        self.dir = self.workdir / "game"
        self.dir.mkdir()
        self.exe = self.dir / Path(self.options.exe).name
        shutil.copy2(self.options.exe, self.exe)
        for extra in self.options.copy:
            shutil.copy2(extra, self.dir / Path(extra).name)
        self.env = wine_env(self.prefix, self.display.name)
        self.started_at = time.monotonic()
        # Wine's server and background processes inherit these streams: a file of ours,
        # never the test runner's pipe, which they would hold open.
        self.process = self.processes.start(
            ["wine", str(self.exe), *args], env=self.env, log_path=self.workdir / "wine.log", cwd=self.dir
        )

    # -- facts

    @property
    def workarea(self):
        return self.display.workarea

    @property
    def ground_y(self):
        """The ground line: the work area's bottom, the taskbar's top edge."""
        x, y, w, h = self.display.workarea
        return y + h

    def running(self):
        return self.process is not None and self.process.poll() is None

    def windows(self):
        """The program's windows that are mapped on the screen."""
        check(self.running(), f"the program has ended (exit code {self.process.returncode})")
        return self.display.program_windows(self.exe.name)

    def find_windows(self, name=None, width=None, height=None):
        if name is not None:
            width, height = WINDOW_SIZES[name]
        return [
            w
            for w in self.windows()
            if (width is None or w.width == width) and (height is None or w.height == height)
        ]

    def window(self, name=None, width=None, height=None, timeout=None):
        """Waits until exactly one mapped window of the program has the size of the
        named window (or the given size), and returns it."""
        what = name or f"{width}x{height}"

        def single():
            found = self.find_windows(name, width, height)
            return found[0] if len(found) == 1 else None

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

    def click(self, x, y, button=1):
        self.display.xdotool("mousemove", "--sync", x, y, "click", button)

    def key(self, window, keys):
        self.display.xdotool("key", "--window", int(window.id, 16), keys)

    def wait_for(self, condition, timeout=None, what="the condition"):
        return wait_for(condition, timeout, what=what)

    # -- end

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.processes.stop(self.process)
        if self.prefix.exists():
            stop_wine(self.prefix)
        self.processes.stop_all()
        if self.options.keep:
            log(f"kept {self.workdir}")
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)


# ---------------------------------------------------------------- the runner


_OPTIONS = []


def command_line_options():
    if not _OPTIONS:
        _OPTIONS.append(parse_options(sys.argv[1:]))
    return _OPTIONS[0]


def parse_options(argv):
    parser = argparse.ArgumentParser(description="an end-to-end test file of PKTN")
    parser.add_argument("--exe", required=True, help="the Windows program to run (PKTN.exe)")
    parser.add_argument(
        "--exe-arg", dest="exe_args", action="append", default=[], help="an argument for the program"
    )
    parser.add_argument(
        "--copy", action="append", default=[], help="a file to put beside the program's copy"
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
    options = parser.parse_args(argv)
    options.exe = str(Path(options.exe).resolve())
    check(Path(options.exe).is_file(), f"no program at {options.exe}")
    options.shots = options.shots.resolve()
    return options


class Interrupted(BaseException):
    """The run was stopped from outside or ran out of time: clean up and report."""


def _interrupt(signum, frame):
    raise Interrupted(signal.Signals(signum).name)


def main(cases, fresh_game=False, argv=None):
    """Runs the cases in order, prints one line per case and `N passed, N failed`,
    and exits non-zero when any case failed."""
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
                    game = Game.start(options)
                elif start_failure is not None:
                    raise CheckFailed(f"the program did not start: {start_failure}")
                else:
                    if shared is None:
                        try:
                            shared = Game.start(options)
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


def keep_evidence(game, stem):
    """What the screen showed and what Wine said when a case failed."""
    Path(stem).parent.mkdir(parents=True, exist_ok=True)
    try:
        log(f"screenshot: {game.display.screenshot().save(f'{stem}-failed.png')}")
    except Exception as error:
        log(f"no screenshot: {error}")
    wine_log = game.workdir / "wine.log"
    if wine_log.exists():
        shutil.copy2(wine_log, f"{stem}-wine.log")
        log(f"Wine's output: {stem}-wine.log")
