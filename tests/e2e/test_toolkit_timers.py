"""The Windows toolkit on the real window system: its timers keep the rules of a system timer
(a restart or a stop takes back a tick that was due, a reused timer brings no old tick along,
intervals that run out meanwhile come as one tick, a tick never runs inside its own tick), and
a move that waits for the program's next look at its messages reaches the window then, a new
size at once; a form's window, made when it is first needed, shows where and what the form was
told before, and stands under the forms loaded after it; no input method comes with the forms;
Cls clears a form's whole image to its own colour, and the window shows it; a message box gives
the activation back to the form it came from, not to another window beside it.
toolkit_probe.exe, built beside the program on the toolkit's Windows backend,
makes each check and prints its result."""

import harness
from harness import check, log

CHECKS = (
    "restart-takes-back-a-due-tick",
    "restart-ticks-after-a-fresh-interval",
    "stop-drops-a-due-tick",
    "a-reused-handle-keeps-no-old-tick",
    "intervals-run-out-come-as-one-tick",
    "left-running-keeps-ticking",
    "no-tick-inside-its-own-tick",
    "a-move-reaches-the-window-by-the-next-doEvents",
    "a-move-and-back-leaves-the-window",
    "a-resize-goes-at-once-with-the-move",
    "showing-applies-a-waiting-move",
    "a-form-placed-while-hidden-shows-there",
    "a-form-drawn-on-while-hidden-shows-the-drawing",
    "a-form-loaded-first-stands-under-later-ones",
    "no-input-method-for-the-forms",
    "cls-fills-the-whole-image-with-the-back-colour",
    "the-window-shows-the-cleared-image",
    "a-message-box-gives-the-activation-back",
)


def the_toolkit_keeps_its_rules(game):
    code, text = game.run_helper("toolkit_probe")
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
    harness.main([the_toolkit_keeps_its_rules])
