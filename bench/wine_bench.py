"""PKTN.exe against the baseline under Wine, on private virtual desktops: start-up, idle cost,
wake-ups, peak memory and the game's tempo, in paired runs, printed as one table of medians.

    python3 bench/wine_bench.py --exe PKTN.exe --baseline baseline.exe [--runs 5] [--json out]
    python3 bench/wine_bench.py --table-from out    # the table of an earlier run again

bench/run.sh builds both programs and boots the prefix first. Every run measures on fresh
copies of the booted prefix, each with a display of its own (the end-to-end tests' Xvfb, IceWM
and prefix modules):

- start-up, cold: from starting `wine` in a prefix whose server is not running until the first
  board window (for the baseline: its window, the same size) is mapped on the X display, and
  until the last of PKTN's start-up windows (both boards and the bubble) is, the median of five
  starts, Wine's server stopped after each;
- start-up, warm: the same with Wine's server and services already up (kept up by an idle
  console program while the instances are stopped), the median of five starts;
  the three programs' start-ups share one prefix and take turns, start by start;
- idle, each program on a prefix of its own: over 10 s in "wait0" (for the baselines: after
  their start), the CPU time of the program's Wine process and of the prefix's wineserver, the
  wake-ups of the program's process (voluntary context switches of its threads), its peak
  resident memory (VmHWM), then over another 10 s the system calls it makes, counted by strace;
- tempo (PKTN only): a whole game played with the mouse, its tick periods from the timer trace.

The tempo needs the bench's own build of PKTN.exe, made with the CMake option PKTN_TICK_TRACE
(bench/run.sh builds it): the shipped PKTN.exe writes no trace.
"""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

import procstat  # noqa: E402
import tempo  # noqa: E402
from checks import CheckFailed, check, log, wait_for  # noqa: E402
from processes import Processes  # noqa: E402
from wineprefix import base_prefix, stop_wine, wine_env  # noqa: E402
from xdisplay import Display  # noqa: E402
from xevents import MapWatcher  # noqa: E402

BOARD = (300, 16)  # the run-up board, PKTN's first window; the baseline's window is as large
BUBBLE = (118, 49)
# The windows PKTN shows at start-up: the two boards and the bubble.
GAME_WINDOWS = (BOARD, (150, 16), BUBBLE)
# Starts measured cold and warm in each run: a single start of Wine varies by a factor of three.
STARTS = 5
IDLE_SECONDS = 10
SETTLE_SECONDS = 2


class Desk:
    """A display of its own and a fresh copy of the booted prefix (unless the part runs no Wine),
    for one part of a run."""

    def __init__(self, wine=True):
        self.processes = Processes()
        self.workdir = Path(tempfile.mkdtemp(prefix="pktn-bench-"))
        self.prefix = self.workdir / "wineprefix"
        self.keeper = None
        try:
            if wine:
                subprocess.run(["cp", "-a", str(base_prefix()), str(self.prefix)], check=True,
                               timeout=300)
            self.display = Display(self.workdir, self.processes)
            self.watcher = MapWatcher(self.display.env)
        except BaseException:
            self.close()
            raise
        self.env = wine_env(self.prefix, self.display.name)
        self.dir = self.workdir / "program"
        self.dir.mkdir()

    def launch(self, exe, args=(), trace=None):
        copy = self.dir / Path(exe).name
        if not copy.exists():
            shutil.copy2(exe, copy)
        env = dict(self.env)
        if trace:
            env["PKTN_TRACE"] = "Z:" + str(trace).replace("/", "\\")
        started = time.monotonic()
        process = self.processes.start(
            ["wine", str(copy), *args], env=env, log_path=self.workdir / "wine.log", cwd=self.dir
        )
        return process, started

    def mapped_after(self, started, size=BOARD):
        mapped = self.watcher.first_mapped(size, started, timeout=120)
        check(mapped is not None, f"no {size[0]}x{size[1]} window was mapped")
        return mapped - started

    def startup_maps(self, started, sizes):
        """Seconds from the start to the map of the first and of the last of these windows."""
        moments = [self.mapped_after(started, size) for size in sizes]
        return min(moments), max(moments)

    def keep_wine_up(self):
        """An idle console program, so that Wine's services outlive the program's stop: it
        waits for a key on a pipe that nobody writes to."""
        self.keeper = subprocess.Popen(
            ["wine", "cmd", "/c", "pause"],
            env=self.env,
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        wait_for(lambda: self._running("cmd.exe"), what="the console program to run")

    def let_wine_go(self):
        if self.keeper is None:
            return
        self.processes.stop(self.keeper)
        self.keeper.stdin.close()
        self.keeper = None
        wait_for(lambda: not self._running("cmd.exe"), what="the console program to end")

    def _running(self, name):
        return any(found == name for _, found in procstat.processes_of(self.prefix))

    def stop(self, process):
        self.processes.stop(process)

    def close(self):
        self.let_wine_go()
        watcher = getattr(self, "watcher", None)
        if watcher is not None:
            watcher.close()
        if self.prefix.exists():
            stop_wine(self.prefix)
        self.processes.stop_all()
        shutil.rmtree(self.workdir, ignore_errors=True)


def strace_calls(pid, seconds):
    """System calls per second of the process's threads, counted by strace."""
    out = tempfile.NamedTemporaryFile(prefix="pktn-strace-", delete=False)
    out.close()
    args = ["strace", "-c", "-f", "-qq", "-o", out.name]
    for tid in procstat.thread_ids(pid):
        args += ["-p", str(tid)]
    tracer = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    tracer.send_signal(signal.SIGINT)
    tracer.wait(timeout=30)
    text = Path(out.name).read_text()
    os.unlink(out.name)
    total = re.search(r"^\s*100\.00\s+\S+\s+\S+\s+(\d+)(?:\s+\d+)?\s+total\s*$", text, re.M)
    return (int(total.group(1)) if total else 0) / seconds


def idle(desk, process):
    """CPU time, wake-ups and calls of a program that waits, and its peak memory."""
    pid = process.pid
    server = procstat.wineserver_of(desk.prefix)
    check(server is not None, "no wineserver found for the prefix")
    check(process.poll() is None, "the program ended")
    time.sleep(SETTLE_SECONDS)
    before = procstat.Sample([pid, server])
    before_stat = procstat.stat_cpu_seconds(pid) + procstat.stat_cpu_seconds(server)
    time.sleep(IDLE_SECONDS)
    after = procstat.Sample([pid, server])
    after_stat = procstat.stat_cpu_seconds(pid) + procstat.stat_cpu_seconds(server)
    check(process.poll() is None, "the program ended while it was measured")
    figures = {
        "cpu_ms": 1000 * (after.cpu_since(before, pid) + after.cpu_since(before, server)),
        "cpu_exe_ms": 1000 * after.cpu_since(before, pid),
        "cpu_server_ms": 1000 * after.cpu_since(before, server),
        "cpu_stat_ms": 1000 * (after_stat - before_stat),
        "wakeups_per_s": after.wakeups_since(before, pid) / IDLE_SECONDS,
        "server_wakeups_per_s": after.wakeups_since(before, server) / IDLE_SECONDS,
        "peak_kb": procstat.peak_resident_kb(pid),
    }
    figures["calls_per_s"] = strace_calls(pid, IDLE_SECONDS)
    return figures


def rotated(items, by):
    """The items, the one at `by` (counted round) first."""
    by %= len(items)
    return items[by:] + items[:by]


def startups(order):
    """The cold and warm start-ups of every program of a run, on one desk: the programs take
    turns start by start, so that the machine's drift falls on each of them alike, and each
    round begins with another one."""
    desk = Desk()
    try:
        cold = {name: [] for name, *_ in order}
        warm = {name: [] for name, *_ in order}
        cold_last = {name: [] for name, *_ in order}
        warm_last = {name: [] for name, *_ in order}
        rounds = [rotated(order, i) for i in range(STARTS)]
        last = None
        for turns in rounds:
            for name, exe, args, play in turns:
                if last is not None:
                    desk.stop(last)
                    stop_wine(desk.prefix)
                last, started = desk.launch(exe, args)
                first, last_map = desk.startup_maps(started, GAME_WINDOWS if play else (BOARD,))
                cold[name].append(first)
                cold_last[name].append(last_map)
        # Wine's services, up since the last cold start, outlive it for the warm ones.
        desk.keep_wine_up()
        desk.stop(last)
        for turns in rounds:
            for name, exe, args, play in turns:
                process, started = desk.launch(exe, args)
                first, last_map = desk.startup_maps(started, GAME_WINDOWS if play else (BOARD,))
                warm[name].append(first)
                warm_last[name].append(last_map)
                desk.stop(process)
        return {
            name: {
                "startup_cold_s": statistics.median(cold[name]),
                "startup_warm_s": statistics.median(warm[name]),
                "startup_cold_last_s": statistics.median(cold_last[name]),
                "startup_warm_last_s": statistics.median(warm_last[name]),
            }
            for name in cold
        }
    finally:
        desk.close()


def measure(exe, args, play):
    """One program's run after the start-ups: idle, and for PKTN a whole game."""
    desk = Desk()
    try:
        process, started = desk.launch(exe, args)
        desk.mapped_after(started)
        figures = idle(desk, process)
        if play:
            desk.stop(process)
            trace_path = desk.workdir / "trace.txt"
            process, started = desk.launch(exe, args, trace=trace_path)
            desk.mapped_after(started, BUBBLE)
            bubble = find_window(desk.display, BUBBLE)
            trace = tempo.Trace(trace_path)
            presses = tempo.play_game(desk.display, bubble, trace)
            check(process.poll() is None, "the program ended during the game")
            figures["peak_after_game_kb"] = procstat.peak_resident_kb(process.pid)
            for kind, periods in tempo.tempo(trace, presses).items():
                figures[f"tempo_{kind}"] = {
                    "count": len(periods),
                    "period_ms": periods.mean,
                    "nominal_ms": periods.mean_nominal,
                    "error_ms": periods.mean_error,
                    "run_ms": periods.mean_run,
                    "late_ms": periods.mean_late,
                }
        return figures
    finally:
        desk.close()


def has_tick_trace(exe):
    """Whether the program was built with the tick trace: it names the variable PKTN_TRACE."""
    return "PKTN_TRACE".encode("utf-16-le") in Path(exe).read_bytes()


def again_on_failure(what, take, attempts=3):
    """A measurement that Wine or the display spoils (a service that does not come up in time,
    a window that is not mapped) is made again on a fresh desk; the failure is logged."""
    for attempt in range(1, attempts + 1):
        try:
            return take()
        except CheckFailed as failure:
            log(f"{what} failed ({failure})")
            if attempt == attempts:
                raise
            log("measuring it again")


def find_window(display, size):
    found = [w for w in display.tree() if (w.width, w.height) == size]
    check(len(found) == 1, f"{len(found)} windows of {size[0]}x{size[1]}")
    return found[0]


# ---------------------------------------------------------------- the table

ROWS = [
    # key in a run's figures, label, format
    ("startup_cold_s", "start-up, cold Wine (s)", "{:.3f}"),
    ("startup_cold_last_s", "  to the last game window (s; the baseline: its window)", "{:.3f}"),
    ("startup_warm_s", "start-up, warm Wine (s)", "{:.3f}"),
    ("startup_warm_last_s", "  to the last game window (s; the baseline: its window)", "{:.3f}"),
    ("cpu_ms", "idle CPU, exe + wineserver, 10 s (ms)", "{:.1f}"),
    ("cpu_exe_ms", "  of which the exe's process (ms)", "{:.1f}"),
    ("cpu_server_ms", "  of which wineserver (ms)", "{:.1f}"),
    ("cpu_stat_ms", "  the same from utime + stime, 10 ms steps (ms)", "{:.0f}"),
    ("peak_kb", "peak resident memory, VmHWM (KiB)", "{:.0f}"),
    ("wakeups_per_s", "wake-ups/s of the exe's process", "{:.1f}"),
    ("server_wakeups_per_s", "wake-ups/s of wineserver", "{:.1f}"),
    ("calls_per_s", "system calls/s of the exe (strace)", "{:.1f}"),
]


def median(values):
    values = [v for v in values if v is not None and v == v]
    return statistics.median(values) if values else float("nan")


def ratio(a, b):
    return a / b if b else float("nan")


def row(label, pktn, base=(), quiet=(), fmt="{:.1f}"):
    """A line of the table: the medians, and the median of the runs' ratios."""

    def cell(values):
        return fmt.format(median(values)) if values else ""

    paired = f"{median([ratio(x, y) for x, y in zip(pktn, base)]):.2f}" if base else ""
    return f"| {label} | {cell(pktn)} | {cell(base)} | {paired} | {cell(quiet)} |"


TEMPO = [
    ("gauge", "gauge"),
    ("walk", "walk"),
    ("slow-down", "slide's slow-down"),
]


def table(results, runs):
    pktn, base, quiet = results["PKTN"], results["baseline"], results["no-timer"]
    lines = [
        f"Medians of {runs} paired runs; ratio: the median of the runs' PKTN / baseline.",
        "",
        "| figure | PKTN | baseline (10 ms timer) | ratio | baseline without a timer |",
        "|---|---|---|---|---|",
    ]
    for key, label, fmt in ROWS:
        lines.append(
            row(label, [r[key] for r in pktn], [r[key] for r in base], [r[key] for r in quiet], fmt)
        )
    lines.append(
        row(
            "peak memory above the baseline (KiB)",
            [r["peak_kb"] - b["peak_kb"] for r, b in zip(pktn, base)],
            fmt="{:.0f}",
        )
    )
    lines.append(
        row(
            "PKTN's peak memory after a whole game (KiB)",
            [r["peak_after_game_kb"] for r in pktn],
            [b["peak_kb"] for b in base],
            fmt="{:.0f}",
        )
    )
    # The tempo's baseline is the nominal interval.
    for kind, label in TEMPO:
        runs_of = [r[f"tempo_{kind}"] for r in pktn if r[f"tempo_{kind}"]["count"]]
        nominal = [t["nominal_ms"] for t in runs_of]
        lines.append(
            row(
                f"tick period, {label} (ms; baseline: the nominal interval)",
                [t["period_ms"] for t in runs_of],
                nominal,
                fmt="{:.2f}",
            )
        )
        lines.append(
            row("  difference from the nominal (ms)", [t["error_ms"] for t in runs_of], fmt="{:+.2f}")
        )
        lines.append(
            row("  of which the tick's own run (ms)", [t["run_ms"] for t in runs_of], fmt="{:.2f}")
        )
        lines.append(
            row(
                "  and the timer, from its restart to the tick (ms)",
                [t["nominal_ms"] + t["late_ms"] for t in runs_of],
                nominal,
                fmt="{:.2f}",
            )
        )
    counts = ", ".join(
        f"{label} {sum(r[f'tempo_{kind}']['count'] for r in pktn)}" for kind, label in TEMPO
    )
    lines += ["", f"Tick periods measured, all runs together: {counts}."]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", help="PKTN.exe")
    parser.add_argument("--baseline", help="baseline.exe")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--json", type=Path, help="where to write every run's figures")
    parser.add_argument(
        "--table-from", type=Path, help="print the table of an earlier run's --json and stop"
    )
    options = parser.parse_args()
    if options.table_from:
        results = json.loads(options.table_from.read_text())
        print(table(results, len(results["PKTN"])))
        return
    if not options.exe or not options.baseline:
        parser.error("--exe and --baseline are needed")
    if not has_tick_trace(options.exe):
        parser.error(f"{options.exe} has no tick trace: build it with -DPKTN_TICK_TRACE=ON")
    programs = [
        ("PKTN", options.exe, (), True),
        ("baseline", options.baseline, (), False),
        ("no-timer", options.baseline, ("--no-timer",), False),
    ]
    results = {name: [] for name, *_ in programs}
    for run in range(options.runs):
        # Each run takes the programs in another order, so that a drift of the machine does not
        # always fall on the same one.
        order = rotated(programs, run)
        log(f"run {run + 1}/{options.runs}: start-ups")
        started = again_on_failure(f"run {run + 1}: start-ups", lambda: startups(order))
        for name, exe, args, play in order:
            log(f"run {run + 1}/{options.runs}: {name}")
            figures = again_on_failure(
                f"run {run + 1}: {name}", lambda: measure(exe, args, play)
            )
            results[name].append({**started[name], **figures})
    if options.json:
        options.json.write_text(json.dumps(results, indent=1))
    print(table(results, options.runs))


if __name__ == "__main__":
    main()
