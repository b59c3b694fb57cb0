"""The game's tempo under Wine, from the timer trace that PKTN.exe writes when PKTN_TRACE names
a file: a whole game played with the mouse, and the tick periods it shows.

The trace has one line per event, times in microseconds of the performance counter:

    clock <counter> <unix time>    the first line: the two clocks side by side
    start <counter> <interval>     a timer was started with a fresh interval (ms)
    tick <counter> <interval>      a tick began; the interval it ran out of (ms)
"""

import statistics
import time

from checks import CheckFailed

GAUGE_MS, WALK_MS = 10, 100
# The bubble's text label, in pixels from the bubble's top-left corner.
LABEL_CENTRE = (8 + 52, 8 + 12)
# Within an attempt the trace is quiet for at most two seconds (the game end sleeps twice).
ATTEMPT_OVER_AFTER = 2.5


class Trace:
    """Follows a trace file as the program writes it."""

    def __init__(self, path):
        self.path = path
        self.events = []  # (kind, unix seconds, interval ms)
        self._offset = 0
        self._pending = ""
        self._clock = None
        self.last_arrival = time.time()

    def poll(self):
        try:
            with open(self.path) as trace:
                trace.seek(self._offset)
                text = trace.read()
                self._offset = trace.tell()
        except FileNotFoundError:
            return 0
        text = self._pending + text
        lines = text.split("\n")
        self._pending = lines.pop()
        added = 0
        for line in lines:
            kind, counter, value = line.split()
            if kind == "clock":
                self._clock = (int(counter), int(value))
                continue
            base_counter, base_unix = self._clock
            at = (base_unix + int(counter) - base_counter) / 1e6
            self.events.append((kind, at, int(value)))
            added += 1
        if added:
            self.last_arrival = time.time()
        return added

    def ticks_after(self, moment):
        return [e for e in self.events if e[0] == "tick" and e[1] > moment]


class Gauge:
    """The gauge as the game swings it, one step per gauge tick: from 25 pixels with a step of
    25 at start-up; 50 turns it down by one, 1 turns it up."""

    def __init__(self):
        self.width, self.step = 25, 25

    def tick(self):
        if self.width == 50:
            self.step = -1
        if self.width == 1:
            self.step = 1
        self.width += self.step


def xdotool_click(game_display):
    """A click on an X display that leaves the pointer at the screen's corner: a synchronous
    move to where the pointer already is would wait for a motion that never comes."""

    def click(x, y):
        game_display.xdotool("mousemove", "--sync", x, y, "click", 1, "mousemove", "--sync", 0, 0)

    return click


def play_game(game_display, bubble, trace, deadline=180, click_at=None):
    """Plays the three attempts of a game: each time the gauge has swung for at least a second
    it is stopped on its way down at 3 pixels, which ends in a stand and a walk. Returns the
    moments of the two presses of each attempt. click_at(x, y) clicks there and takes the
    pointer off the bubble (xdotool on game_display unless given)."""
    x, y = bubble.x + LABEL_CENTRE[0], bubble.y + LABEL_CENTRE[1]
    give_up = time.monotonic() + deadline
    gauge = Gauge()
    presses = []
    click_at = click_at or xdotool_click(game_display)

    def click():
        at = time.time()
        click_at(x, y)
        return at

    def wait(condition, what):
        while not condition():
            if time.monotonic() > give_up:
                raise CheckFailed(f"gave up waiting for {what}")
            trace.poll()
            time.sleep(0.002)

    for attempt in range(3):
        first = click()
        wait(lambda: trace.ticks_after(first), f"the first tick of attempt {attempt + 1}")
        wait1 = trace.ticks_after(first)[0][1]
        counted = 0
        while True:
            trace.poll()
            gauge_ticks = trace.ticks_after(wait1)
            for _ in gauge_ticks[counted:]:
                gauge.tick()
            counted = len(gauge_ticks)
            if counted >= 100 and gauge.width == 3 and gauge.step == -1:
                break
            if time.monotonic() > give_up:
                raise CheckFailed("gave up waiting for the gauge")
            time.sleep(0.001)
        second = click()
        # Gauge ticks that the press overtook are not seen by the model; they are few.
        for _ in [t for t in trace.ticks_after(wait1)[counted:] if t[1] < second]:
            gauge.tick()
        presses.append((first, second))
        wait(
            lambda: time.time() - trace.last_arrival > ATTEMPT_OVER_AFTER
            and trace.events[-1][0] == "tick",
            f"the end of attempt {attempt + 1}",
        )
    return presses


class Periods:
    """Tick periods of one kind, in milliseconds, each against its nominal interval and split
    into its two parts: the run of the tick before (from its start to the timer's restart at
    its end) and the timer's wait (from that restart to the tick it gave, less the interval)."""

    def __init__(self):
        self.measured, self.nominal, self.runs, self.late = [], [], [], []

    def add(self, period, nominal, run, late):
        self.measured.append(period)
        self.nominal.append(nominal)
        if run is not None:
            self.runs.append(run)
        if late is not None:
            self.late.append(late)

    def __len__(self):
        return len(self.measured)

    @staticmethod
    def _mean(values):
        return statistics.fmean(values) if values else float("nan")

    @property
    def mean(self):
        return self._mean(self.measured)

    @property
    def mean_nominal(self):
        return self._mean(self.nominal)

    @property
    def mean_error(self):
        return self.mean - self.mean_nominal

    @property
    def mean_run(self):
        return self._mean(self.runs)

    @property
    def mean_late(self):
        return self._mean(self.late)


class Tick:
    def __init__(self, at, interval):
        self.at, self.interval = at, interval
        self.run = None  # ms from the tick's start to the restart at its end
        self.late = None  # ms the tick came after the interval that gave it had run out


def ticks_of(trace):
    ticks, last_start, current = [], None, None
    for kind, at, interval in trace.events:
        if kind == "tick":
            current = Tick(at, interval)
            if last_start is not None:
                current.late = (at - last_start[0]) * 1000 - last_start[1]
            ticks.append(current)
        elif kind == "start":
            if current is not None and current.run is None:
                current.run = (at - current.at) * 1000
            last_start = (at, interval)
    return ticks


def tempo(trace, presses):
    """Sorts the periods between consecutive ticks into the gauge's (the ticks between an
    attempt's first tick and the press that stops the gauge), the walk's (100 ms after 100 ms)
    and the slide's slow-down's (an interval that the tick before had just lengthened)."""
    kinds = {"gauge": Periods(), "walk": Periods(), "slow-down": Periods()}
    ticks = ticks_of(trace)
    gauge_windows = []
    for first, second in presses:
        after = [t.at for t in ticks if t.at > first]
        if after:
            gauge_windows.append((after[0], second))
    for before, tick in zip(ticks, ticks[1:]):
        sample = ((tick.at - before.at) * 1000, tick.interval, before.run, tick.late)
        if any(wait1 < before.at and tick.at < second for wait1, second in gauge_windows):
            kinds["gauge"].add(*sample)
        elif tick.interval == WALK_MS and before.interval == WALK_MS:
            kinds["walk"].add(*sample)
        elif tick.interval not in (GAUGE_MS, WALK_MS) and tick.interval != before.interval:
            kinds["slow-down"].add(*sample)
    return kinds
