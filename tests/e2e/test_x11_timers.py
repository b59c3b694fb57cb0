"""The X11 toolkit on a real X display: its timers keep the rules of the Windows backend's
(a restart or a stop takes back a tick that was due, a restart ticks a fresh interval later, a
reused timer brings no old tick along, intervals that run out meanwhile come as one tick, a
timer left running keeps ticking, a tick never runs inside its own tick, Sleep blocks and runs
none). timer_probe, built beside the native program, makes each check and prints its result."""

import harness
import probe_results

CHECKS = probe_results.TIMER_CHECKS


def the_timers_keep_their_rules(game):
    probe_results.check_probe(game, "timer_probe", CHECKS)


if __name__ == "__main__":
    harness.main([the_timers_keep_their_rules])
