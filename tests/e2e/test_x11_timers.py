"""The X11 toolkit on a real X display: its timers keep the rules of the Windows backend's
(a restart or a stop takes back a tick that was due, a restart ticks a fresh interval later, a
reused timer brings no old tick along, intervals that run out meanwhile come as one tick, a
timer left running keeps ticking, a tick never runs inside its own tick, Sleep blocks and runs
none). timer_probe, built beside the native program, makes each check and prints its result."""

import harness
from harness import check, log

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
    code, text = game.run_helper("timer_probe")
    lines = text.splitlines()
    for line in lines:
        log(line)
    failed = [line for line in lines if line.startswith("FAIL")]
    check(not failed, "; ".join(failed))
    passed = {line.split()[1] for line in lines if line.startswith("ok ")}
    missing = [name for name in CHECKS if name not in passed]
    check(not missing, f"no result for {missing}")
    check(lines and lines[-1] == "done", f"the probe did not get to its end: {lines[-1:]}")
    check(code == 0, f"the probe's exit code is {code}")


if __name__ == "__main__":
    harness.main([the_timers_keep_their_rules])
