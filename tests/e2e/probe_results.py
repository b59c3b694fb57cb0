"""The results of a probe helper: one line "ok NAME" or "FAIL NAME: what was seen" per check,
"done" last, the exit code counting the failures."""

from checks import check, log


def check_probe(game, helper, names):
    """Runs the helper beside the program and checks that every named check passed."""
    code, text = game.run_helper(helper)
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
