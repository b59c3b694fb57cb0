"""The native build against the native baseline and against PKTN.exe under warm Wine, on private
X displays: start-up to the first and the last game window, idle cost, wake-ups, peak memory, the
game's tempo and the cost of one walk step, in paired runs, printed as one table of medians.

    python3 bench/x11_bench.py --pktn PKTN --traced PKTN --baseline x11_baseline --floor x11_floor
                               --exe PKTN.exe [--runs 7] [--json out] [--results bench/RESULTS.md]
    python3 bench/x11_bench.py --table-from out [--results bench/RESULTS.md]

--pktn is the program measured (build/x11/PKTN), --traced the same program built with its tick
trace, which plays the games, --floor the floor program (three shaped windows of the game's
sizes with pictures from memory and no fonts; with --walk its plain walker, a 32x32 window moved
by two pixels every 100 ms). bench/run.sh builds the programs and boots the prefix first. Every
run measures:

- start-up, on one display and one copy of the booted prefix whose Wine is kept up (warm): from
  just before a program is started until the X server reports the map of its first and of its
  last game window (both boards and the bubble; the baselines' one window; the floor program's
  three), seen by a client connected before the start; the five programs take turns start by
  start, five rounds, each led by another, and each program's figure is the median of its five
  starts;
- idle, each native program on a display of its own: over 10 s in "wait0" (for the baselines:
  after their start), the CPU time of the program and of the X server, the wake-ups of both
  (voluntary context switches of their threads), the program's peak resident memory (VmHWM),
  then over another 10 s the system calls of the program, counted by strace;
- a whole game of the traced build played with the mouse: its tick periods from the trace, its
  peak memory after the game, and the CPU time of the program and of the X server in each walk,
  sampled every few milliseconds, over the walk's steps; for the baseline (its walk-step walker,
  which gives its jumper the next walk frame's picture and shape at each move) and the floor
  program (its plain walker), their walker's CPU and the X server's over the idle time.
"""

import argparse
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

import procstat  # noqa: E402
import tempo  # noqa: E402
from checks import CheckFailed, check, log  # noqa: E402
from wine_bench import (  # noqa: E402
    BOARD,
    BUBBLE,
    GAME_WINDOWS,
    IDLE_SECONDS,
    SETTLE_SECONDS,
    STARTS,
    Desk,
    again_on_failure,
    find_window,
    median,
    ratio,
    rotated,
    strace_calls,
)

# The environment variable that names the traced build's trace file.
TRACE_VARIABLE = "PKTN_TRACE"
MAP_TIMEOUT = 60
# A program that ends before its windows are up (it crashed) is started again, up to this many
# times in a row; such starts are counted, not timed.
STARTS_AFTER_AN_END = 5
# A crash in the program's first paint may come just after its windows are mapped.
ALIVE_AFTER_MAPS = 0.3
SAMPLE_SECONDS = 0.004
PERCENTILE = 99


def launch_native(desk, path, args=(), trace=None):
    """Starts a native program from a copy in the desk's folder, so that whatever it writes
    beside itself (the profile file) stays there; each build has a folder of its own there."""
    source = Path(path).resolve()
    copy = desk.dir / source.parent.name / source.name
    if not copy.exists():
        copy.parent.mkdir(exist_ok=True)
        shutil.copy2(source, copy)
    env = dict(desk.display.env)
    if trace:
        env[TRACE_VARIABLE] = str(trace)
    started = time.monotonic()
    process = desk.processes.start(
        [str(copy), *args], env=env, log_path=desk.workdir / "native.log", cwd=desk.dir
    )
    return process, started


class EndedEarly(CheckFailed):
    pass


def maps_of(desk, process, started, windows):
    """Seconds from the start to the map of the first and of the last of the windows."""
    moments = []
    deadline = time.monotonic() + MAP_TIMEOUT
    for width, height in windows:
        while (mapped := desk.watcher.first_mapped((width, height), started, 0.2)) is None:
            if process.poll() is not None:
                raise EndedEarly(f"the program ended (status {process.returncode}) before its "
                                 f"{width}x{height} window was mapped")
            check(time.monotonic() < deadline, f"no {width}x{height} window was mapped")
        moments.append(mapped - started)
    return min(moments), max(moments)


def start_up(desk, launch, windows, ended):
    """Starts a program until its windows are mapped and it still runs a moment later: the
    process, the moment it was started, and the seconds to its first and its last window. Each
    start that ended first is logged and its exit status added to `ended`."""
    for _ in range(STARTS_AFTER_AN_END):
        process, started = launch()
        try:
            maps = maps_of(desk, process, started, windows)
            time.sleep(ALIVE_AFTER_MAPS)
            if process.poll() is not None:
                raise EndedEarly(f"the program ended (status {process.returncode}) just after "
                                 "its windows were mapped")
            return (process, started, *maps)
        except EndedEarly as failure:
            log(str(failure))
            ended.append(process.returncode)
            desk.stop(process)
    raise CheckFailed(f"{STARTS_AFTER_AN_END} starts in a row ended before the windows were up")


class Program:
    """traced: the build that plays a game; lateness: the program can time its own timer."""

    def __init__(self, name, path, args=(), windows=(BOARD,), wine=False, traced=None,
                 lateness=False, walker=False):
        self.name, self.path, self.args = name, path, tuple(args)
        self.windows, self.wine, self.traced = windows, wine, traced
        self.lateness = lateness
        # walker: started with --walk the program walks a window, which is measured.
        self.walker = walker

    def launch(self, desk):
        if self.wine:
            return desk.launch(self.path, self.args)
        return launch_native(desk, self.path, self.args)


def startups(order):
    """Start-ups of every program of a run in turns on one display, Wine kept up throughout."""
    desk = Desk()
    try:
        desk.keep_wine_up()
        # The first start of PKTN.exe in the fresh prefix reads its files; it is not counted.
        wine = next(p for p in order if p.wine)
        process, *_ = start_up(desk, lambda: wine.launch(desk), wine.windows, [])
        desk.stop(process)
        ended = {p.name: [] for p in order}
        created = {p.name: [] for p in order}
        first = {p.name: [] for p in order}
        last = {p.name: [] for p in order}
        for turns in [rotated(order, i) for i in range(STARTS)]:
            for program in turns:
                process, started, to_first, to_last = start_up(
                    desk, lambda: program.launch(desk), program.windows, ended[program.name]
                )
                made = desk.watcher.first_created(started)
                check(made is not None, "no window was created")
                created[program.name].append(made - started)
                desk.stop(process)
                first[program.name].append(to_first)
                last[program.name].append(to_last)
        figures = startup_medians(first, last, ended)
        for name, times in created.items():
            figures[name]["startup_created_ms"] = 1000 * statistics.median(times)
        return figures
    finally:
        desk.close()


def startup_medians(first, last, ended):
    """Each program's start-up figures from the seconds to its first and to its last window of
    each start and the exit statuses of its starts that ended early, all by its name."""
    return {
        name: {
            "startup_first_ms": 1000 * statistics.median(first[name]),
            "startup_last_ms": 1000 * statistics.median(last[name]),
            "startups_last_ms": [1000 * s for s in last[name]],
            "starts": len(last[name]) + len(ended[name]),
            "ended_starts": ended[name],
        }
        for name in first
    }


def settled_samples(desk, process):
    """Samples of the program and of the X server, IDLE_SECONDS apart, the first taken once the
    program has had SETTLE_SECONDS to settle; with the program's and the server's pids."""
    pid, server = process.pid, desk.display.xvfb.pid
    time.sleep(SETTLE_SECONDS)
    check(process.poll() is None, "the program ended")
    before = procstat.Sample([pid, server])
    time.sleep(IDLE_SECONDS)
    after = procstat.Sample([pid, server])
    check(process.poll() is None, "the program ended while it was measured")
    return before, after, pid, server


def idle(desk, process):
    """CPU time and wake-ups of a waiting program and of the X server, and the program's calls
    and peak memory."""
    before, after, pid, server = settled_samples(desk, process)
    figures = {
        "cpu_program_ms": 1000 * after.cpu_since(before, pid),
        "cpu_server_ms": 1000 * after.cpu_since(before, server),
        "wakeups_per_s": after.wakeups_since(before, pid) / IDLE_SECONDS,
        "server_wakeups_per_s": after.wakeups_since(before, server) / IDLE_SECONDS,
        "peak_kb": procstat.peak_resident_kb(pid),
    }
    figures["cpu_ms"] = figures["cpu_program_ms"] + figures["cpu_server_ms"]
    figures["calls_per_s"] = strace_calls(pid, IDLE_SECONDS)
    return figures


class CpuSampler:
    """The CPU time and the wake-ups of a set of processes, sampled every few milliseconds on a
    thread of its own, each sample with the Unix time it was taken at (the trace's clock);
    `switches` counts a process's wake-ups."""

    def __init__(self, pids, switches=procstat.wakeups):
        self.pids = pids
        self.switches = switches
        # (unix seconds, [cpu seconds of each pid], [wake-ups of each pid], [(user, system)
        # seconds of each pid])
        self.samples = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.is_set():
            at = time.time()
            cpu = [procstat.cpu_seconds(p) for p in self.pids]
            wakeups = [self.switches(p) for p in self.pids]
            split = [procstat.user_system_seconds(p) for p in self.pids]
            self.samples.append((at, cpu, wakeups, split))
            time.sleep(SAMPLE_SECONDS)

    def stop(self):
        self._stop.set()
        self._thread.join()

    def before(self, moment):
        """The last sample taken before the moment."""
        taken = [s for s in self.samples if s[0] < moment]
        return taken[-1] if taken else None


def walks(trace):
    """The ticks of each walk: a run of 100 ms ticks, of which all but the last two are steps
    (the last two show the jumper's end pose and the points)."""
    found, run = [], []
    for tick in tempo.ticks_of(trace):
        if tick.interval == tempo.WALK_MS:
            run.append(tick)
            continue
        if len(run) > 2:
            found.append(run)
        run = []
    if len(run) > 2:
        found.append(run)
    return found


def walk_step_cpu(trace, sampler):
    """CPU microseconds and wake-ups of the program and of the X server per walk step: from the
    last sample before a walk's first step to the last one before the tick after its last step,
    over the steps between. Between two steps the program waits, so the sums are the steps'."""
    steps, cpu, wakeups = 0, [0.0, 0.0], [0, 0]
    user, system = [0.0, 0.0], [0.0, 0.0]
    for run in walks(trace):
        start, end = sampler.before(run[0].at), sampler.before(run[-2].at)
        if start is None or end is None:
            continue
        steps += len(run) - 2
        for i in range(2):
            cpu[i] += end[1][i] - start[1][i]
            wakeups[i] += end[2][i] - start[2][i]
            user[i] += end[3][i][0] - start[3][i][0]
            system[i] += end[3][i][1] - start[3][i][1]
    if not steps:
        return {"walk_steps": 0}
    return {
        "walk_steps": steps,
        "step_program_us": 1e6 * cpu[0] / steps,
        "step_server_us": 1e6 * cpu[1] / steps,
        "step_us": 1e6 * (cpu[0] + cpu[1]) / steps,
        "step_program_wakeups": wakeups[0] / steps,
        "step_server_wakeups": wakeups[1] / steps,
        # The 10 ms steps of utime and stime, summed over the walks, split the CPU time above.
        "walks_program_user_s": user[0],
        "walks_program_system_s": system[0],
        "walks_server_user_s": user[1],
        "walks_server_system_s": system[1],
    }


def percentile(values, q):
    if len(values) < 2:
        return values[0] if values else float("nan")
    return statistics.quantiles(values, n=100, method="inclusive")[q - 1]


def tempo_figures(periods):
    errors = [m - n for m, n in zip(periods.measured, periods.nominal)]
    return {
        "count": len(periods),
        "errors_ms": errors,
        "period_ms": periods.mean,
        "nominal_ms": periods.mean_nominal,
        "median_error_ms": statistics.median(errors) if errors else float("nan"),
        "p99_error_ms": percentile(errors, PERCENTILE),
        "run_ms": periods.mean_run,
        "late_ms": periods.mean_late,
        "p99_run_ms": percentile(periods.runs, PERCENTILE),
        "p99_late_ms": percentile(periods.late, PERCENTILE),
    }


def timer_lateness(desk, program, ended):
    """How late the baseline saw its 10 ms timer's expiries over the idle time, in ms: the
    system's own lateness, under the same load as the game's ticks."""
    path = desk.workdir / "lateness.txt"
    args = (*program.args, "--lateness", str(path))
    process, *_ = start_up(desk, lambda: launch_native(desk, program.path, args), program.windows,
                           ended)
    time.sleep(IDLE_SECONDS)
    desk.stop(process)
    late = [int(line) / 1000 for line in path.read_text().split()]
    check(len(late) > 1, "the baseline wrote the lateness of fewer than two expiries")
    periods = timer_periods(late)
    return {
        "timer_late_median_ms": statistics.median(late),
        "timer_late_p99_ms": percentile(late, PERCENTILE),
        "timer_period_median_ms": statistics.median(periods),
        "timer_period_p99_ms": percentile(periods, PERCENTILE),
        "timer_expiries": len(late),
    }


def timer_periods(late):
    """The periods between consecutive expiries, less the nominal, in ms, from each expiry's
    lateness after its point of the timer's grid."""
    return [b - a for a, b in zip(late, late[1:])]


def baseline_walk(desk, program, ended):
    """CPU microseconds and wake-ups of a walker (the baseline's jumper, the same change of the
    screen as one of PKTN's steps made by the least program; the floor's plain walker, a move
    alone) and of the X server per walk step, over the idle time."""
    args = (*program.args, "--walk")
    process, *_ = start_up(desk, lambda: launch_native(desk, program.path, args), program.windows,
                           ended)
    stop_watching(desk)
    before, after, pid, server = settled_samples(desk, process)
    desk.stop(process)
    steps = IDLE_SECONDS * 1000 / tempo.WALK_MS
    program_us = 1e6 * after.cpu_since(before, pid) / steps
    server_us = 1e6 * after.cpu_since(before, server) / steps
    return {
        "step_program_us": program_us,
        "step_server_us": server_us,
        "step_us": program_us + server_us,
        "step_program_wakeups": after.wakeups_since(before, pid) / steps,
        "step_server_wakeups": after.wakeups_since(before, server) / steps,
    }


def trace_folder():
    """A folder for the tick trace in memory where there is one, so that the trace's own writes
    cost the ticks they time as little as they can."""
    shm = Path("/dev/shm")
    return Path(tempfile.mkdtemp(prefix="pktn-trace-", dir=shm if shm.is_dir() else None))


def stop_watching(desk):
    """Closes the watcher of the maps before a walk is measured: it is the bench's own client,
    and every move of a walking window would be sent to it too, the X server's writes to it
    counted in the steps."""
    desk.watcher.close()


def game(desk, program, ended):
    """A whole game of the traced build: its peak memory, tempo and walk steps."""
    trace_dir = trace_folder()
    try:
        trace_path = trace_dir / "trace.txt"
        process, *_ = start_up(
            desk,
            lambda: launch_native(desk, program.traced, program.args, trace=trace_path),
            program.windows,
            ended,
        )
        figures = {"traced_peak_kb": procstat.peak_resident_kb(process.pid)}
        stop_watching(desk)
        bubble = find_window(desk.display, BUBBLE)
        trace = tempo.Trace(trace_path)
        sampler = CpuSampler([process.pid, desk.display.xvfb.pid])
        try:
            presses = tempo.play_game(desk.display, bubble, trace)
        finally:
            sampler.stop()
        check(process.poll() is None, "the program ended during the game")
        figures["peak_after_game_kb"] = procstat.peak_resident_kb(process.pid)
        for kind, periods in tempo.tempo(trace, presses).items():
            figures[f"tempo_{kind}"] = tempo_figures(periods)
        figures.update(walk_step_cpu(trace, sampler))
        return figures
    finally:
        shutil.rmtree(trace_dir, ignore_errors=True)


def measure(program):
    """One native program's run after the start-ups: idle, and for PKTN a whole game; for the
    baseline its timer's lateness and its walk."""
    desk = Desk(wine=False)
    try:
        ended = []
        process, *_ = start_up(desk, lambda: program.launch(desk), program.windows, ended)
        figures = idle(desk, process)
        desk.stop(process)
        if program.lateness:
            figures.update(timer_lateness(desk, program, ended))
        if program.walker:
            figures.update(baseline_walk(desk, program, ended))
        if program.traced:
            figures.update(game(desk, program, ended))
        figures["measure_ended_starts"] = ended
        return figures
    finally:
        desk.close()


def load_now():
    return os.getloadavg()[0]


# ---------------------------------------------------------------- the table

TEMPO = (("gauge", "gauge"), ("walk", "walk"), ("slow-down", "slide's slow-down"))
LIMIT_KB = 12 * 1024


def verdict(value, limit, unit="", fmt="{:.2f}"):
    """Whether a median keeps within its limit, or by how much it misses it."""
    if value != value:
        return "not measured"
    if abs(value) <= limit:
        return "met"
    return f"missed by {fmt.format(abs(value) - limit)}{unit}"


def shown(value, fmt):
    return "–" if value != value else fmt.format(value)


class Columns:
    """The cells of one figure: the native program, the baseline, their ratio, the baseline
    without a timer, PKTN.exe, and the native program's ratio to it."""

    def __init__(self, results):
        self.results = results

    def values(self, name, key):
        return [r[key] for r in self.results.get(name, []) if key in r]

    def ratios(self, name, key, other, other_key=None):
        """The ratio of each paired run."""
        pairs = zip(self.results[name], self.results.get(other, []))
        theirs = other_key or key
        return [ratio(a[key], b[theirs]) for a, b in pairs if key in a and theirs in b]

    def ratio(self, name, key, other, other_key=None):
        return median(self.ratios(name, key, other, other_key))

    def spread(self, name, key, other):
        """The median of the runs' ratios with the lowest and the highest of them."""
        found = [r for r in self.ratios(name, key, other) if r == r]
        if not found:
            return "–"
        return f"{median(found):.2f} ({min(found):.2f}–{max(found):.2f})"

    def row(self, label, key, fmt, target="", wine=False, other_key=None):
        """A figure of every program; wine: PKTN.exe measured it too."""
        cells = [
            shown(median(self.values("PKTN", key)), fmt),
            shown(median(self.values("baseline", other_key or key)), fmt),
            shown(self.ratio("PKTN", key, "baseline", other_key), "{:.2f}"),
            shown(median(self.values("no-timer", other_key or key)), fmt) if not other_key else "",
            shown(median(self.values("PKTN.exe", key)), fmt) if wine else "",
            shown(self.ratio("PKTN", key, "PKTN.exe"), "{:.2f}") if wine else "",
        ]
        return "| " + " | ".join([label, *cells, target]) + " |"

    def own(self, label, values, fmt, target="", wine_values=None, column=0):
        """A figure of one program alone (the native one unless the column says otherwise),
        and of PKTN.exe."""
        wine = shown(median(wine_values), fmt) if wine_values is not None else ""
        cells = ["", "", "", "", wine, ""]
        cells[column] = shown(median(values), fmt)
        return "| " + " | ".join([label, *cells, target]) + " |"

    def floor_rows(self, label):
        """The floor program's start-up, and PKTN's ratios to it and to the baseline, run by
        run."""
        return [
            self.own(label, self.values("floor", "startup_last_ms"), "{:.1f}", column=1),
            self.spread_row("  PKTN / the baseline, median of the runs (lowest–highest)",
                            "startup_last_ms", "baseline"),
            self.spread_row("  PKTN / the floor, median of the runs (lowest–highest)",
                            "startup_last_ms", "floor"),
        ]

    def spread_row(self, label, key, other, target=""):
        """The runs' ratios of PKTN to another program in the ratio's column."""
        cells = ["", "", self.spread("PKTN", key, other), "", "", ""]
        return "| " + " | ".join([label, *cells, target]) + " |"


def kernel_share(run, who):
    """The kernel's percentage of a process's CPU time in the walks of a run, or None."""
    user, system = run.get(f"walks_{who}_user_s"), run.get(f"walks_{who}_system_s")
    if user is None or user + system == 0:
        return None
    return 100 * system / (user + system)


def runs_header(runs, meta):
    """The line above a table: how many runs, when, from which commit, under what load."""
    loads = meta["loads"]
    return (
        f"Medians of {runs} paired runs made on {meta['date']} from commit {meta['commit']}, "
        f"on {meta['cpus']} CPUs, with a load average (1 min) of {min(loads):.1f} to "
        f"{max(loads):.1f}, median {statistics.median(loads):.1f}, taken as each part of each run "
        "began. Ratios are the medians of the runs' ratios."
    )


def table(results, meta):
    pktn, base, wine = results["PKTN"], results["baseline"], results["PKTN.exe"]
    c = Columns(results)
    to_base = c.ratio("PKTN", "startup_last_ms", "baseline")
    to_floor = c.ratio("PKTN", "startup_last_ms", "floor")
    to_wine = c.ratio("PKTN", "startup_last_ms", "PKTN.exe")
    lines = [
        runs_header(len(pktn), meta),
        "",
        "| figure | PKTN | baseline (10 ms timer) | PKTN / baseline | baseline without a timer "
        "| PKTN.exe, warm Wine | PKTN / PKTN.exe | target |",
        "|---|---|---|---|---|---|---|---|",
        c.row("start-up to the creation of the first window (ms)", "startup_created_ms", "{:.1f}",
              wine=True),
        c.row("start-up to the map of the first game window (ms)", "startup_first_ms", "{:.1f}",
              wine=True),
        c.row("start-up to the map of the last game window (ms; the baselines: their window)",
              "startup_last_ms", "{:.1f}", wine=True,
              target=f"≤ 0.90 of the baseline: {verdict(to_base, 0.90)}; "
              f"≤ 2 of the floor: {verdict(to_floor, 2.0)}; "
              f"≤ 0.20 of PKTN.exe: {verdict(to_wine, 0.20)}"),
        *c.floor_rows("  the floor program's last window (ms)"),
        c.own("  of which from the first game window to the last (ms)",
              [r["startup_last_ms"] - r["startup_first_ms"] for r in pktn], "{:.1f}",
              wine_values=[r["startup_last_ms"] - r["startup_first_ms"] for r in wine]),
        c.own("  the last game window less 0.90 times the baseline's; less 0.20 times "
              "PKTN.exe's (ms)",
              [p["startup_last_ms"] - 0.90 * b["startup_last_ms"] for p, b in zip(pktn, base)],
              "{:+.1f}",
              wine_values=[p["startup_last_ms"] - 0.20 * w["startup_last_ms"]
                           for p, w in zip(pktn, wine)]),
    ]
    cpu, wakeups = median(c.values("PKTN", "cpu_ms")), median(c.values("PKTN", "wakeups_per_s"))
    game_peak = median(c.values("PKTN", "peak_after_game_kb"))
    lines += [
        c.row('idle CPU in "wait0", program + X server, 10 s (ms)', "cpu_ms", "{:.2f}",
              f"≤ 1 ms: {verdict(cpu, 1.0, ' ms')}"),
        c.row("  of which the program (ms)", "cpu_program_ms", "{:.2f}"),
        c.row("  of which the X server (ms)", "cpu_server_ms", "{:.2f}"),
        c.row("wake-ups/s of the program", "wakeups_per_s", "{:.1f}",
              f"0: {verdict(wakeups, 0, ' /s', '{:.1f}')}"),
        c.row("wake-ups/s of the X server", "server_wakeups_per_s", "{:.1f}"),
        c.row("system calls/s of the program (strace)", "calls_per_s", "{:.1f}"),
        c.row("peak resident memory after start-up, VmHWM (KiB)", "peak_kb", "{:.0f}"),
        c.row("peak resident memory after a whole game (KiB; the traced build; the baseline: "
              "after its start)", "peak_after_game_kb", "{:.0f}", other_key="peak_kb",
              target=f"≤ 12 MiB ({LIMIT_KB} KiB): {verdict(game_peak, LIMIT_KB, ' KiB', '{:.0f}')}"),
        c.own("  the traced build's peak as its last window is mapped (KiB)", c.values("PKTN", "traced_peak_kb"),
              "{:.0f}"),
    ]
    for kind, label in TEMPO:
        runs_of = [t for t in c.values("PKTN", f"tempo_{kind}") if t["count"]]

        def of(key):
            return [t[key] for t in runs_of]

        lines += [
            c.own(f"tick period, {label}, mean (ms)", of("period_ms"), "{:.3f}"),
            c.own("  its nominal interval, mean (ms)", of("nominal_ms"), "{:.3f}"),
            c.own("  difference from the nominal, median (ms)", of("median_error_ms"), "{:+.3f}",
                  f"within 0.2 ms: {verdict(median(of('median_error_ms')), 0.2, ' ms')}"),
            c.own(f"  difference from the nominal, {PERCENTILE}th percentile (ms)",
                  of("p99_error_ms"), "{:+.3f}",
                  f"within 1 ms: {verdict(median(of('p99_error_ms')), 1.0, ' ms')}"),
            c.own("  the tick's own run, mean (ms)", of("run_ms"), "{:.3f}"),
            c.own(f"  the tick's own run, {PERCENTILE}th percentile (ms)", of("p99_run_ms"),
                  "{:.3f}"),
            c.own("  the timer's lateness after its interval, mean (ms)", of("late_ms"), "{:+.3f}"),
            c.own(f"  the timer's lateness after its interval, {PERCENTILE}th percentile (ms)",
                  of("p99_late_ms"), "{:+.3f}"),
        ]
    lines += [
        c.own("the baseline's 10 ms timerfd, idle: lateness after each expiry, median (ms)",
              c.values("baseline", "timer_late_median_ms"), "{:+.3f}", column=1),
        c.own(f"  and its {PERCENTILE}th percentile (ms)", c.values("baseline", "timer_late_p99_ms"),
              "{:+.3f}", column=1),
        c.own("  its period's difference from 10 ms, median (ms)",
              c.values("baseline", "timer_period_median_ms"), "{:+.3f}", column=1),
        c.own(f"  and its {PERCENTILE}th percentile (ms)",
              c.values("baseline", "timer_period_p99_ms"), "{:+.3f}", column=1),
    ]
    step = median(c.values("PKTN", "step_us"))
    to_walker = c.ratio("PKTN", "step_us", "baseline")
    lines += [
        c.row("one walk step, CPU of the program + the X server (µs; the baseline: its jumper "
              "walked with --walk)", "step_us", "{:.0f}",
              f"≤ 1.10 of the walk-step walker: {verdict(to_walker, 1.10)}; "
              f"≤ 150 µs: {verdict(step, 150, ' µs', '{:.0f}')}"),
        c.spread_row("  PKTN / the walk-step walker, median of the runs (lowest–highest)",
                     "step_us", "baseline"),
        c.own("  the plain walker's step, a move alone (µs)", c.values("floor", "step_us"),
              "{:.0f}", column=1),
        c.own("    of which the walker (µs)", c.values("floor", "step_program_us"), "{:.0f}",
              column=1),
        c.spread_row("  PKTN / the plain walker, median of the runs (lowest–highest)",
                     "step_us", "floor"),
        c.row("  of which the program (µs)", "step_program_us", "{:.0f}"),
        c.row("  of which the X server (µs)", "step_server_us", "{:.0f}"),
        c.own("  the program's share in the kernel, from utime and stime (%)",
              [kernel_share(r, "program") for r in pktn if kernel_share(r, "program") is not None],
              "{:.0f}"),
        c.own("  the X server's share in the kernel, from utime and stime (%)",
              [kernel_share(r, "server") for r in pktn if kernel_share(r, "server") is not None],
              "{:.0f}"),
        c.row("  wake-ups of the program per step", "step_program_wakeups", "{:.1f}"),
        c.row("  wake-ups of the X server per step", "step_server_wakeups", "{:.1f}"),
        c.own("  beside it: the CPU of one wake-up of the baseline's timer, idle (µs)",
              [1000 * b["cpu_program_ms"] / (b["wakeups_per_s"] * IDLE_SECONDS)
               for b in base if b["wakeups_per_s"]], "{:.0f}", column=1),
    ]
    counts = ", ".join(
        f"{label} {sum(t['count'] for t in c.values('PKTN', f'tempo_{kind}'))}"
        for kind, label in TEMPO
    )
    pooled = ", ".join(
        f"{label} {shown(percentile(errors, PERCENTILE), '{:+.3f}')} ms"
        for kind, label in TEMPO
        for errors in [[e for t in c.values("PKTN", f"tempo_{kind}") for e in t["errors_ms"]]]
    )
    steps = sum(c.values("PKTN", "walk_steps"))
    in_startups = [s for r in pktn for s in r.get("ended_starts", [])]
    in_parts = [s for r in pktn for s in r.get("measure_ended_starts", [])]
    statuses = ", ".join(sorted({str(s) for s in in_startups + in_parts})) or "none"
    lines += [
        "",
        f"Tick periods measured, all runs together: {counts}; the {PERCENTILE}th percentile of "
        f"their differences from the nominal, all runs together: {pooled}. Walk steps measured: "
        f"{steps}. Starts of PKTN that ended before its windows were mapped, each made again: "
        f"{len(in_startups)} of {sum(r.get('starts', 0) for r in pktn)} in the start-ups, "
        f"{len(in_parts)} of {2 * len(pktn) + len(in_parts)} in the idle and game parts (exit "
        f"statuses: {statuses}).",
    ]
    return "\n".join(lines)


BEGIN = "<!-- x11_bench table: written by bench/x11_bench.py -->"
END = "<!-- end of the x11_bench table -->"


def write_results(path, text, begin=BEGIN, end=END):
    """Puts the table between its two marks in the results file, or at its end."""
    block = f"{begin}\n\n{text}\n\n{end}"
    old = path.read_text() if path.exists() else ""
    pattern = re.compile(re.escape(begin) + ".*?" + re.escape(end), re.S)
    if pattern.search(old):
        path.write_text(pattern.sub(lambda _: block, old))
    else:
        path.write_text(old.rstrip("\n") + "\n\n" + block + "\n")


def commit():
    try:
        return subprocess.run(["git", "-C", str(HERE), "rev-parse", "--short", "HEAD"], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"


def run_meta():
    """When and from which commit the runs are made, on how many CPUs; their loads follow."""
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "commit": commit(),
        "cpus": os.cpu_count(),
        "loads": [],
    }


def add_run_options(parser):
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json", type=Path, help="where to write every run's figures")
    parser.add_argument("--results", type=Path, help="the results file the table goes into")
    parser.add_argument("--table-from", type=Path, help="the table of an earlier run's --json")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pktn", help="the native PKTN")
    parser.add_argument("--traced", help="the native PKTN built with its tick trace")
    parser.add_argument("--baseline", help="the native baseline, x11_baseline")
    parser.add_argument("--floor", help="the floor program, x11_floor")
    parser.add_argument("--exe", help="PKTN.exe")
    add_run_options(parser)
    options = parser.parse_args()
    if options.table_from:
        saved = json.loads(options.table_from.read_text())
        text = table(saved["results"], saved["meta"])
    else:
        if not (options.pktn and options.traced and options.baseline and options.floor
                and options.exe):
            parser.error("--pktn, --traced, --baseline, --floor and --exe are needed")
        programs = [
            Program("PKTN", options.pktn, windows=GAME_WINDOWS, traced=options.traced),
            Program("baseline", options.baseline, lateness=True, walker=True),
            Program("floor", options.floor, windows=GAME_WINDOWS, walker=True),
            Program("no-timer", options.baseline, ("--no-timer",)),
            Program("PKTN.exe", options.exe, windows=GAME_WINDOWS, wine=True),
        ]
        meta = run_meta()
        results = {p.name: [] for p in programs}
        for run in range(options.runs):
            order = rotated(programs, run)
            log(f"run {run + 1}/{options.runs}: start-ups")
            meta["loads"].append(load_now())
            started = again_on_failure(f"run {run + 1}: start-ups", lambda: startups(order))
            for program in order:
                figures = {}
                if not program.wine:
                    log(f"run {run + 1}/{options.runs}: {program.name}")
                    meta["loads"].append(load_now())
                    figures = again_on_failure(f"run {run + 1}: {program.name}",
                                               lambda: measure(program))
                results[program.name].append({**started[program.name], **figures})
        saved = {"meta": meta, "results": results}
        if options.json:
            options.json.write_text(json.dumps(saved, indent=1))
        text = table(results, meta)
    print(text)
    if options.results:
        write_results(options.results, text)


if __name__ == "__main__":
    main()
