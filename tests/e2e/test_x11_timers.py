"""The X11 toolkit on a real X display: its timers keep the rules of the Windows backend's
(a restart or a stop takes back a tick that was due, a restart ticks a fresh interval later, a
reused timer brings no old tick along, intervals that run out meanwhile come as one tick, a
timer left running keeps ticking, a tick never runs inside its own tick, Sleep blocks and runs
none). timer_probe, built beside the native program, makes each check and prints its result."""

import harness
import probe_results

CHECKS = (
    "restart-takes-back-a-due-tick",
    "restart-ticks-after-a-fresh-interval",
    "stop-drops-a-due-tick",
    "a-reused-timer-keeps-no-old-tick",
    "intervals-run-out-come-as-one-tick",
    "left-running-keeps-ticking",
    "no-tick-inside-its-own-tick",
    "sleep-blocks-and-runs-no-tick",
)


def the_timers_keep_their_rules(game):
    probe_results.check_probe(game, "timer_probe", CHECKS)


if __name__ == "__main__":
    harness.main([the_timers_keep_their_rules])
