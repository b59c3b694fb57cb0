"""The results of a probe helper: one line "ok NAME" or "FAIL NAME: what was seen" per check,
"done" last, the exit code counting the failures."""

from checks import check, log

# The timer rules that the probes of both live toolkits check (tests/toolkit_checks).
TIMER_CHECKS = (
    "restart-takes-back-a-due-tick",
    "restart-ticks-after-a-fresh-interval",
    "stop-drops-a-due-tick",
    "a-reused-timer-keeps-no-old-tick",
    "intervals-run-out-come-as-one-tick",
    "left-running-keeps-ticking",
    "no-tick-inside-its-own-tick",
    "sleep-blocks-and-runs-no-tick",
)


def check_probe(game, helper, names, *args):
    """Runs the helper beside the program and checks that every named check passed."""
    code, text = game.run_helper(helper, *args)
    lines = text.splitlines()
    for line in lines:
        log(line)
    failed = [line for line in lines if line.startswith("FAIL")]
    check(not failed, "; ".join(failed))
    passed = {line.split()[1] for line in lines if line.startswith("ok ")}
    missing = [name for name in names if name not in passed]
    check(not missing, f"no result for {missing}")
    check(lines and lines[-1] == "done", f"the probe did not get to its end: {lines[-1:]}")
    check(code == 0, f"the probe's exit code is {code}")
