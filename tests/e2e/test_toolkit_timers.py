"""The Windows toolkit on the real window system: its timers keep the rules of a system timer
(a restart or a stop takes back a tick that was due, a reused timer brings no old tick along,
intervals that run out meanwhile come as one tick, a tick never runs inside its own tick), and
a move that waits for the program's next look at its messages reaches the window then, a new
size at once; a form's window, made when it is first needed, shows where and what the form was
told before, and stands under the forms loaded after it; no input method comes with the forms;
Cls clears a form's whole image to its own colour, and the window shows it.
toolkit_probe.exe, built beside the program on the toolkit's Windows backend,
makes each check and prints its result."""

import harness
import probe_results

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
)


def the_toolkit_keeps_its_rules(game):
    probe_results.check_probe(game, "toolkit_probe", CHECKS)


if __name__ == "__main__":
    harness.main([the_toolkit_keeps_its_rules])
