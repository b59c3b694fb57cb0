"""The Linux program on Wayland against the Wayland baseline, and its walk against the same
program's on X11, on private desktops: start-up to the first frame of the last game surface,
idle cost and wake-ups in "wait0", memory after a whole game and the CPU of one walk step, in
paired runs, printed as one table of medians.

    python3 bench/wayland_bench.py --pktn PKTN --traced PKTN --baseline wayland_baseline
                                   --floor wayland_floor --probe pointer_probe [--runs 7]
                                   [--json out] [--results bench/RESULTS.md]
    python3 bench/wayland_bench.py --table-from out [--results bench/RESULTS.md]

--pktn is the program measured (build/x11/PKTN), --traced the same program built with its tick
trace, which plays the games; --floor the floor program (three layer surfaces of the game's sizes
with pictures from memory and no fonts; with --walk its plain walker, a 32x32 surface moved by two
pixels every 100 ms, with --walk-frames the walk-step walker, which also gives it the next walk
frame's picture, size and input region at each move); --probe is the end-to-end tests' pointer
probe. The Wayland
desktop is the end-to-end tests' own: headless sway (pixman renderer) with waybar's panel at the
bottom, run as their unprivileged user when the bench runs as root. Every run measures:

- start-up, on one Wayland desktop: from just before a program is started until it commits the
  first buffer of each of its game surfaces (both boards and the bubble; the baseline's one
  surface), read from the program's own protocol log (WAYLAND_DEBUG=1, which libwayland writes
  with a timestamp per message); the three programs take turns start by start, five rounds each
  led by another, and each program's figure is the median of its five starts;
- idle, each program on a desktop of its own: over 10 s in "wait0" (the baseline after its
  start), the CPU time and the context switches (voluntary and involuntary) of the program, of
  sway and of waybar, the program's peak and current resident memory, then over another 10 s
  the program's system calls, counted by strace;
- a whole game of the traced build on Wayland, played with the pointer probe's virtual pointer,
  and one of the same build on X11 (Xvfb and IceWM), played with xdotool: the memory after the
  game, and the CPU time of the program and of the compositor (sway; Xvfb and IceWM) in each
  walk, sampled every few milliseconds, over the walk's steps;
- each walker of the floor program on a desktop of its own: the CPU time and the context
  switches of the walker and of sway over 10 s of its walk, per step.
"""

import argparse
import json
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path
from types import SimpleNamespace

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

import procstat  # noqa: E402
import tempo  # noqa: E402
import x11_bench  # noqa: E402
from checks import CheckFailed, check, log, wait_for  # noqa: E402
from processes import Processes  # noqa: E402
from wine_bench import BUBBLE, GAME_WINDOWS, IDLE_SECONDS, SETTLE_SECONDS, STARTS  # noqa: E402
from wine_bench import Desk, again_on_failure, find_window, median, rotated  # noqa: E402
from wine_bench import strace_calls  # noqa: E402
from x11_bench import (  # noqa: E402
    ALIVE_AFTER_MAPS,
    STARTS_AFTER_AN_END,
    TRACE_VARIABLE,
    CpuSampler,
    EndedEarly,
    add_run_options,
    launch_native,
    load_now,
    run_meta,
    runs_header,
    shown,
    start_up,
    startup_medians,
    stop_watching,
    trace_folder,
    verdict,
    walks,
    write_results,
)

# The game's surfaces at start-up: both boards and the bubble.
GAME_SURFACES = len(GAME_WINDOWS)
FRAME_TIMEOUT = 60
LIMIT_KB = 12 * 1024
STARTUP_RATIO, WALK_RATIO, IDLE_CPU_MS = 0.90, 1.20, 1.0
# PKTN against the floor program's start-up, a walker's step and the baseline's peak memory.
FLOOR_RATIO, STEP_RATIO, PEAK_RATIO = 2.0, 1.10, 1.2

# One message of libwayland's protocol log: "[ms.µs]  -> interface@id.request(arguments)", the
# time the low 32 bits of the Unix time in microseconds.
LOGGED_REQUEST = re.compile(r"^\[\s*(\d+)\.(\d{3})\]\s+-> (\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
LAYER_TOP = "2"
WRAP_US = 1 << 32


def first_frames(log_text, started_unix):
    """Seconds from the start to the first commit with a buffer of each surface that the program
    made a layer surface of the top layer, in the order they came."""
    top, attached, first = set(), set(), {}
    start_us = int(started_unix * 1e6) % WRAP_US
    for line in log_text.splitlines():
        found = LOGGED_REQUEST.match(line)
        if not found:
            continue
        ms, us, interface, ident, request, arguments = found.groups()
        at_us = int(ms) * 1000 + int(us)
        args = [a.strip() for a in arguments.split(",")]
        if interface == "zwlr_layer_shell_v1" and request == "get_layer_surface":
            if len(args) >= 4 and args[3] == LAYER_TOP:
                top.add(args[1].split("@")[-1])
        elif interface == "wl_surface" and request == "attach":
            (attached.add if args[0] != "nil" else attached.discard)(ident)
        elif interface == "wl_surface" and request == "commit":
            if ident in top and ident in attached and ident not in first:
                first[ident] = ((at_us - start_us) % WRAP_US) / 1e6
    return list(first.values())


class WaylandDesk:
    """A Wayland desktop of its own (sway, waybar, the pointer probe) for one part of a run."""

    def __init__(self, probe):
        from wayland_display import WaylandDisplay

        self.processes = Processes()
        self.workdir = Path(tempfile.mkdtemp(prefix="pktn-wl-bench-"))
        try:
            self.display = WaylandDisplay(self.workdir, self.processes, probe)
        except BaseException:
            self.close()
            raise
        self.dir = self.workdir / "program"
        self.dir.mkdir()
        self.display.own(self.dir)
        self.starts = 0

    def launch(self, path, env=None, args=()):
        """Starts a copy of the program in the desk's folder as the desktop's user; its output
        goes to a log of this start's own. The process, the Unix time just before its start and
        the log's path."""
        source = Path(path).resolve()
        copy = self.dir / source.parent.name / source.name
        if not copy.exists():
            copy.parent.mkdir(exist_ok=True)
            self.display.own(copy.parent)
            shutil.copy2(source, copy)
            self.display.own(copy)
        self.starts += 1
        log_name = f"start-{self.starts}.log"
        started = time.time()
        process = self.display.start([str(copy), *args], dict(self.display.env, **(env or {})),
                                     log_name, cwd=copy.parent)
        return process, started, self.workdir / log_name

    def pids(self):
        return {"sway": self.display.sway.pid, "waybar": self.display.waybar.pid}

    def stop(self, process):
        self.processes.stop(process)

    def close(self):
        self.processes.stop_all()
        display = getattr(self, "display", None)
        if display is not None:
            display.stop()
        shutil.rmtree(self.workdir, ignore_errors=True)


class Program:
    def __init__(self, name, path, surfaces):
        self.name, self.path, self.surfaces = name, path, surfaces


def start_until_frames(desk, program, ended):
    """Starts the program with its protocol log until its surfaces have shown their first
    frames and it still runs a moment later: the seconds to the first and to the last."""
    for _ in range(STARTS_AFTER_AN_END):
        process, started, log_path = desk.launch(program.path, {"WAYLAND_DEBUG": "1"})
        try:
            deadline = time.monotonic() + FRAME_TIMEOUT
            while len(frames := first_frames(log_path.read_text(errors="replace"),
                                             started)) < program.surfaces:
                if process.poll() is not None:
                    raise EndedEarly(f"the program ended (status {process.returncode}) before "
                                     f"its surfaces showed ({len(frames)} of {program.surfaces})")
                check(time.monotonic() < deadline,
                      f"{len(frames)} of {program.surfaces} surfaces showed")
                time.sleep(0.05)
            time.sleep(ALIVE_AFTER_MAPS)
            if process.poll() is not None:
                raise EndedEarly(f"the program ended (status {process.returncode}) just after "
                                 "its surfaces showed")
            desk.stop(process)
            return min(frames[: program.surfaces]), max(frames[: program.surfaces])
        except EndedEarly as failure:
            log(str(failure))
            ended.append(process.returncode)
            desk.stop(process)
    raise CheckFailed(f"{STARTS_AFTER_AN_END} starts in a row ended before the surfaces showed")


def startups(order, probe):
    """Start-ups of both programs in turns on one Wayland desktop."""
    desk = WaylandDesk(probe)
    try:
        ended = {p.name: [] for p in order}
        first = {p.name: [] for p in order}
        last = {p.name: [] for p in order}
        for turns in [rotated(order, i) for i in range(STARTS)]:
            for program in turns:
                to_first, to_last = start_until_frames(desk, program, ended[program.name])
                first[program.name].append(to_first)
                last[program.name].append(to_last)
        return startup_medians(first, last, ended)
    finally:
        desk.close()


def shown_and_settled(desk, process):
    """Waits until the program's pictures show on the screen and it stays the same."""

    def changed():
        check(process.poll() is None, f"the program ended (status {process.returncode})")
        return desk.display.screenshot().data != desk.display.baseline.data

    wait_for(changed, FRAME_TIMEOUT, what="the program's surfaces to show")
    desk.display.settled_screenshot(FRAME_TIMEOUT)


def idle_figures(pids, prefix):
    """CPU milliseconds and context switches of each named process over IDLE_SECONDS."""

    def sample():
        return {who: (procstat.cpu_seconds(p), procstat.context_switches(p))
                for who, p in pids.items()}

    before = sample()
    time.sleep(IDLE_SECONDS)
    after = sample()
    figures = {}
    for who in pids:
        figures[f"{prefix}_cpu_{who}_ms"] = 1000 * (after[who][0] - before[who][0])
        figures[f"{prefix}_switches_{who}"] = after[who][1] - before[who][1]
    return figures


def idle(program, probe):
    """CPU time and context switches of sway and of waybar over IDLE_SECONDS before the start
    (the desktop alone), then of the waiting program and of both, the program's memory, then
    its system calls."""
    desk = WaylandDesk(probe)
    try:
        time.sleep(SETTLE_SECONDS)
        figures = idle_figures(desk.pids(), "alone")
        process, _, _ = desk.launch(program.path)
        shown_and_settled(desk, process)
        time.sleep(SETTLE_SECONDS)
        figures.update(idle_figures({"program": process.pid, **desk.pids()}, "idle"))
        check(process.poll() is None, "the program ended while it was measured")
        figures["peak_kb"] = procstat.peak_resident_kb(process.pid)
        figures["resident_kb"] = procstat.resident_kb(process.pid)
        figures["idle_cpu_ms"] = figures["idle_cpu_program_ms"] + figures["idle_cpu_sway_ms"]
        figures["idle_cpu_above_alone_ms"] = figures["idle_cpu_ms"] - figures["alone_cpu_sway_ms"]
        figures["calls_per_s"] = strace_calls(process.pid, IDLE_SECONDS)
        return figures
    finally:
        desk.close()


def walker(path, args, probe):
    """CPU microseconds and context switches of a walker and of sway per step over IDLE_SECONDS
    of its walk, with those of sway alone over as long before its start."""
    desk = WaylandDesk(probe)
    try:
        time.sleep(SETTLE_SECONDS)
        figures = idle_figures(desk.pids(), "alone")
        process, _, _ = desk.launch(path, args=args)

        def shown():
            check(process.poll() is None, f"the walker ended (status {process.returncode})")
            return desk.display.screenshot().data != desk.display.baseline.data

        wait_for(shown, FRAME_TIMEOUT, what="the walker's surfaces to show")
        time.sleep(SETTLE_SECONDS)
        walked = idle_figures({"program": process.pid, "sway": desk.display.sway.pid}, "walk")
        check(process.poll() is None, "the walker ended while it was measured")
        steps = IDLE_SECONDS * 1000 / tempo.WALK_MS
        share = tempo.WALK_MS / (1000 * IDLE_SECONDS)
        program_us = 1000 * walked["walk_cpu_program_ms"] / steps
        sway_us = 1000 * walked["walk_cpu_sway_ms"] / steps
        sway_idle_us = 1000 * figures["alone_cpu_sway_ms"] * share
        return {
            "step_program_us": program_us,
            "step_sway_us": sway_us,
            "step_wayland_net_us": program_us + sway_us - sway_idle_us,
            "step_program_switches": walked["walk_switches_program"] / steps,
            "step_sway_switches": walked["walk_switches_sway"] / steps,
        }
    finally:
        desk.close()


def walk_step_figures(trace, sampler, names):
    """CPU microseconds and context switches per walk step of each process the sampler follows
    (named in its order): from the last sample before a walk's first step to the last one
    before the tick after its last step, over the steps between."""
    steps, cpu, switches = 0, [0.0] * len(names), [0] * len(names)
    for run in walks(trace):
        start, end = sampler.before(run[0].at), sampler.before(run[-2].at)
        if start is None or end is None:
            continue
        steps += len(run) - 2
        for i in range(len(names)):
            cpu[i] += end[1][i] - start[1][i]
            switches[i] += end[2][i] - start[2][i]
    figures = {"walk_steps": steps}
    if steps:
        for i, name in enumerate(names):
            figures[f"step_{name}_us"] = 1e6 * cpu[i] / steps
            figures[f"step_{name}_switches"] = switches[i] / steps
    return figures


def played(trace_dir, start, display_for_clicks, click_at, bubble_of, pids):
    """A whole game of the traced build, started by start(trace path), with the CPU of the
    named processes (pids, the program first) sampled throughout: the program's memory after
    the game and its walk steps' figures."""
    trace_path = trace_dir / "trace.txt"
    process = start(trace_path)
    bubble = bubble_of(process)
    trace = tempo.Trace(trace_path)
    named = {"program": process.pid, **pids}
    sampler = CpuSampler(list(named.values()), switches=procstat.context_switches)
    try:
        tempo.play_game(display_for_clicks, bubble, trace, click_at=click_at)
    finally:
        sampler.stop()
    check(process.poll() is None, "the program ended during the game")
    figures = {"peak_after_game_kb": procstat.peak_resident_kb(process.pid),
               "resident_after_game_kb": procstat.resident_kb(process.pid)}
    figures.update(walk_step_figures(trace, sampler, list(named)))
    return figures


def wayland_game(traced, probe):
    """A whole game of the traced build on Wayland, played with the virtual pointer."""
    desk = WaylandDesk(probe)
    trace_dir = trace_folder()
    try:
        desk.display.own(trace_dir)
        display = desk.display

        def start(trace_path):
            process, _, _ = desk.launch(traced, {TRACE_VARIABLE: str(trace_path)})
            return process

        def bubble_of(process):
            from wayland_screen import window_place

            shown_and_settled(desk, process)
            seen = SimpleNamespace(baseline=display.baseline, ground_y=display.ground_y,
                                   scale=display.scale)
            return window_place(seen, "FrmMbox", display.settled_screenshot(FRAME_TIMEOUT))

        def click_at(x, y):
            display.click(x, y)
            display.move(0, 0)

        return played(trace_dir, start, None, click_at, bubble_of, desk.pids())
    finally:
        shutil.rmtree(trace_dir, ignore_errors=True)
        desk.close()


def x11_game(traced):
    """A whole game of the traced build on X11, Xvfb with IceWM, played with xdotool."""
    desk = Desk(wine=False)
    trace_dir = trace_folder()
    try:
        ended = []

        def start(trace_path):
            process, *_ = start_up(
                desk, lambda: launch_native(desk, traced, trace=trace_path), GAME_WINDOWS, ended
            )
            stop_watching(desk)
            return process

        pids = {"xvfb": desk.display.xvfb.pid, "icewm": desk.display.icewm.pid}
        return played(trace_dir, start, desk.display, None,
                      lambda _: find_window(desk.display, BUBBLE), pids)
    finally:
        shutil.rmtree(trace_dir, ignore_errors=True)
        desk.close()


# ---------------------------------------------------------------- the table


class Columns(x11_bench.Columns):
    """The cells of one figure: PKTN on Wayland, the baseline, their ratio, PKTN on X11, and
    the ratio of the Wayland figure to the X11 one."""

    def row(self, label, key, fmt, target="", baseline=True, x11_key=None):
        """key: PKTN's figure on Wayland (and the baseline's), or None where it has none;
        x11_key: the same figure of PKTN on X11, if measured there."""
        cells = [shown(median(self.values("PKTN", key)), fmt) if key else ""]
        if baseline:
            cells += [shown(median(self.values("baseline", key)), fmt),
                      shown(self.ratio("PKTN", key, "baseline"), "{:.2f}")]
        else:
            cells += ["", ""]
        if x11_key:
            cells += [shown(median(self.values("X11", x11_key)), fmt),
                      shown(self.ratio("PKTN", key, "X11", x11_key), "{:.2f}")]
        else:
            cells += ["", ""]
        return "| " + " | ".join([label, *cells, target]) + " |"

    def own(self, label, values, fmt, target="", column=0):
        """A figure of one program alone, in the column of PKTN (0) or of the baseline (1)."""
        cells = ["", "", "", "", ""]
        cells[column] = shown(median(values), fmt)
        return "| " + " | ".join([label, *cells, target]) + " |"

    def spread_row(self, label, key, other, target=""):
        """The runs' ratios of PKTN to another program in the ratio's column."""
        cells = ["", "", self.spread("PKTN", key, other), "", ""]
        return "| " + " | ".join([label, *cells, target]) + " |"


def table(results, meta):
    pktn = results["PKTN"]
    c = Columns(results)
    to_base = c.ratio("PKTN", "startup_last_ms", "baseline")
    cpu = median(c.values("PKTN", "idle_cpu_ms"))
    switches = median(c.values("PKTN", "idle_switches_program"))
    peak = median(c.values("PKTN", "peak_after_game_kb"))
    to_x11 = c.ratio("PKTN", "step_wayland_net_us", "X11", "step_x11_us")
    to_floor = c.ratio("PKTN", "startup_last_ms", "floor")
    to_walker = c.ratio("PKTN", "step_wayland_net_us", "walk-step walker")
    base_peak = median(c.values("baseline", "peak_kb"))
    to_base_peak = c.ratio("PKTN", "peak_kb", "baseline")
    lines = [
        runs_header(len(pktn), meta),
        "",
        "| figure | PKTN on Wayland | baseline | PKTN / baseline | PKTN on X11 (Xvfb, IceWM) "
        "| Wayland / X11 | target |",
        "|---|---|---|---|---|---|---|",
        c.row("start-up to the first frame of the first game surface (ms)", "startup_first_ms",
              "{:.1f}"),
        c.row("start-up to the first frame of the last game surface (ms; the baseline: its "
              "surface)", "startup_last_ms", "{:.1f}",
              f"≤ {STARTUP_RATIO:.2f} of the baseline: {verdict(to_base, STARTUP_RATIO)}; "
              f"≤ {FLOOR_RATIO:.0f} of the floor: {verdict(to_floor, FLOOR_RATIO)}"),
        *c.floor_rows("  the floor program's last surface (ms)"),
        c.row(f"  the last game surface less {STARTUP_RATIO:.2f} times the baseline's (ms)",
              "startup_margin_ms",
              "{:+.1f}", baseline=False),
        c.row('idle CPU in "wait0", program + sway, 10 s (ms; the baseline: after its start)',
              "idle_cpu_ms", "{:.2f}", f"≤ 1 ms: {verdict(cpu, IDLE_CPU_MS, ' ms')}"),
        c.row("  of which the program (ms)", "idle_cpu_program_ms", "{:.2f}"),
        c.row("  of which sway (ms)", "idle_cpu_sway_ms", "{:.2f}"),
        c.row("  waybar beside them (ms)", "idle_cpu_waybar_ms", "{:.2f}"),
        c.row("  sway in the 10 s before the program's start, the desktop alone (ms)",
              "alone_cpu_sway_ms", "{:.2f}"),
        c.row("  the program + sway less sway alone (ms)", "idle_cpu_above_alone_ms", "{:+.2f}"),
        c.row("wake-ups of the program in the 10 s (voluntary + involuntary context switches)",
              "idle_switches_program", "{:.0f}", f"0: {verdict(switches, 0, '', '{:.0f}')}"),
        c.row("  of sway", "idle_switches_sway", "{:.0f}"),
        c.row("  of sway in the 10 s before the program's start", "alone_switches_sway", "{:.0f}"),
        c.row("  of waybar", "idle_switches_waybar", "{:.0f}"),
        c.row("system calls/s of the program (strace)", "calls_per_s", "{:.1f}"),
        c.row("peak resident memory after start-up, VmHWM (KiB)", "peak_kb", "{:.0f}",
              f"≤ {PEAK_RATIO:.1f} of the baseline: {verdict(to_base_peak, PEAK_RATIO)}"),
        c.own("  the floor program's (KiB)", c.values("floor", "peak_kb"), "{:.0f}", column=1),
        c.row("peak resident memory after a whole game, VmHWM (KiB; the traced build)",
              "peak_after_game_kb", "{:.0f}",
              f"≤ 12 MiB ({LIMIT_KB} KiB): {verdict(peak, LIMIT_KB, ' KiB', '{:.0f}')}",
              baseline=False, x11_key="peak_after_game_kb"),
        c.row("  resident memory after the game, VmRSS (KiB)", "resident_after_game_kb", "{:.0f}",
              baseline=False, x11_key="resident_after_game_kb"),
        c.row("one walk step, CPU of the program + the compositor, less sway's own idle work in "
              "100 ms (µs; X11: the program + Xvfb + IceWM)", "step_wayland_net_us", "{:.0f}",
              f"≤ {WALK_RATIO:.2f} of X11: {verdict(to_x11, WALK_RATIO)}", baseline=False,
              x11_key="step_x11_us"),
        c.own("  the walk-step walker's, the same way (µs)",
              c.values("walk-step walker", "step_wayland_net_us"), "{:.0f}", column=1,
              target=f"PKTN ≤ {STEP_RATIO:.2f} of it: {verdict(to_walker, STEP_RATIO)}"),
        c.spread_row("  PKTN / the walk-step walker, median of the runs (lowest–highest)",
                     "step_wayland_net_us", "walk-step walker"),
        c.own("  the plain walker's, a move alone (µs)",
              c.values("plain walker", "step_wayland_net_us"), "{:.0f}", column=1),
        c.spread_row("  PKTN / the plain walker, median of the runs (lowest–highest)",
                     "step_wayland_net_us", "plain walker"),
        c.own("  the walk-step walker's context switches of sway per step",
              c.values("walk-step walker", "step_sway_switches"), "{:.1f}", column=1),
        c.own("  the plain walker's context switches of sway per step",
              c.values("plain walker", "step_sway_switches"), "{:.1f}", column=1),
        c.row("  the same with sway's idle work (µs)", "step_wayland_us", "{:.0f}",
              baseline=False, x11_key="step_x11_us"),
        c.row("  of which the program (µs)", "step_program_us", "{:.0f}", baseline=False,
              x11_key="step_program_us"),
        c.row("  of which the compositor, less its idle work: sway; Xvfb (µs)", "step_sway_net_us",
              "{:.0f}", baseline=False, x11_key="step_xvfb_us"),
        c.row("  sway's idle work in 100 ms, the desktop alone (µs)", "step_sway_idle_us", "{:.0f}",
              baseline=False),
        c.row("  of which IceWM (µs)", None, "{:.0f}", baseline=False,
              x11_key="step_icewm_us"),
        c.row("  waybar beside them (µs)", "step_waybar_us", "{:.0f}", baseline=False),
        c.row("  context switches of the program per step", "step_program_switches", "{:.1f}",
              baseline=False, x11_key="step_program_switches"),
        c.row("  context switches of the compositor per step: sway; Xvfb", "step_sway_switches",
              "{:.1f}", baseline=False, x11_key="step_xvfb_switches"),
        c.row("  the same of sway less those of the desktop alone in 100 ms",
              "step_sway_net_switches", "{:.1f}", baseline=False),
        c.row("  context switches of IceWM per step", None, "{:.1f}", baseline=False,
              x11_key="step_icewm_switches"),
    ]
    steps = sum(c.values("PKTN", "walk_steps"))
    x11_steps = sum(c.values("X11", "walk_steps"))
    ended = [s for r in pktn for s in r.get("ended_starts", [])]
    statuses = ", ".join(sorted({str(s) for s in ended})) or "none"
    lines += [
        "",
        f"Walk steps measured: {steps} on Wayland, {x11_steps} on X11. Starts of PKTN that ended "
        f"before its surfaces showed, each made again: {len(ended)} of "
        f"{sum(r.get('starts', 0) for r in pktn)} in the start-ups (exit statuses: {statuses}).",
    ]
    return "\n".join(lines)


def derived(results):
    """The figures made of others: the sums of a walk step and the start-up's margin."""
    for own, base in zip(results["PKTN"], results["baseline"]):
        if "startup_last_ms" in own and "startup_last_ms" in base:
            own["startup_margin_ms"] = own["startup_last_ms"] - STARTUP_RATIO * base["startup_last_ms"]
        if "step_program_us" in own:
            own["step_wayland_us"] = own["step_program_us"] + own["step_sway_us"]
        if "step_sway_us" in own and "alone_cpu_sway_ms" in own:
            # The headless output's frame clock wakes sway 60 times a second whatever its
            # clients do: what it costs in a step's 100 ms of the desktop alone is not the step's.
            share = tempo.WALK_MS / (1000 * IDLE_SECONDS)
            own["step_sway_idle_us"] = 1000 * own["alone_cpu_sway_ms"] * share
            own["step_sway_net_us"] = own["step_sway_us"] - own["step_sway_idle_us"]
            own["step_wayland_net_us"] = own["step_program_us"] + own["step_sway_net_us"]
            own["step_sway_net_switches"] = (own["step_sway_switches"]
                                             - own["alone_switches_sway"] * share)
    for x11 in results["X11"]:
        if "step_program_us" in x11:
            x11["step_x11_us"] = x11["step_program_us"] + x11["step_xvfb_us"] + x11["step_icewm_us"]


BEGIN = "<!-- wayland_bench table: written by bench/wayland_bench.py -->"
END = "<!-- end of the wayland_bench table -->"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pktn", help="the Linux PKTN")
    parser.add_argument("--traced", help="the Linux PKTN built with its tick trace")
    parser.add_argument("--baseline", help="the Wayland baseline, wayland_baseline")
    parser.add_argument("--floor", help="the Wayland floor program, wayland_floor")
    parser.add_argument("--probe", help="the end-to-end tests' pointer probe, pointer_probe")
    add_run_options(parser)
    options = parser.parse_args()
    if options.table_from:
        saved = json.loads(options.table_from.read_text())
    else:
        if not (options.pktn and options.traced and options.baseline and options.floor
                and options.probe):
            parser.error("--pktn, --traced, --baseline, --floor and --probe are needed")
        probe = Path(options.probe).resolve()
        programs = [Program("PKTN", options.pktn, GAME_SURFACES),
                    Program("baseline", options.baseline, 1),
                    Program("floor", options.floor, GAME_SURFACES)]
        meta = run_meta()
        results = {"PKTN": [], "baseline": [], "floor": [], "X11": [], "walk-step walker": [],
                   "plain walker": []}
        for run in range(options.runs):
            order = rotated(programs, run)
            log(f"run {run + 1}/{options.runs}: start-ups")
            meta["loads"].append(load_now())
            started = again_on_failure(f"run {run + 1}: start-ups", lambda: startups(order, probe))
            for program in order:
                log(f"run {run + 1}/{options.runs}: {program.name} idle")
                meta["loads"].append(load_now())
                figures = again_on_failure(f"run {run + 1}: {program.name} idle",
                                           lambda: idle(program, probe))
                results[program.name].append({**started[program.name], **figures})
            games = [("Wayland", lambda: wayland_game(options.traced, probe)),
                     ("X11", lambda: x11_game(options.traced))]
            for kind, play in rotated(games, run):
                log(f"run {run + 1}/{options.runs}: a game on {kind}")
                meta["loads"].append(load_now())
                figures = again_on_failure(f"run {run + 1}: a game on {kind}", play)
                if kind == "Wayland":
                    results["PKTN"][-1].update(figures)
                else:
                    results["X11"].append(figures)
            walkers = [("walk-step walker", ("--walk-frames",)), ("plain walker", ("--walk",))]
            for name, args in rotated(walkers, run):
                log(f"run {run + 1}/{options.runs}: the {name}")
                meta["loads"].append(load_now())
                results[name].append(again_on_failure(
                    f"run {run + 1}: the {name}", lambda: walker(options.floor, args, probe)))
        saved = {"meta": meta, "results": results}
        if options.json:
            options.json.write_text(json.dumps(saved, indent=1))
    derived(saved["results"])
    text = table(saved["results"], saved["meta"])
    print(text)
    if options.results:
        write_results(options.results, text, BEGIN, END)


if __name__ == "__main__":
    main()
