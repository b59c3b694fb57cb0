"""The native program ended from outside, as the end of a session ends PKTN.exe on Windows:
SIGTERM, SIGINT or SIGHUP in the middle of a hop ends the process within a second with exit
status 0, no window of it left on the display and no profile file written; the X server
going away in mid-game ends it within a second too, with no crash and no file."""

import signal
import time

import harness
import play
from harness import check, log, wait_for


def check_ends_within_a_second(game, act, how):
    # Timed from the moment the act is done: the X server may take its time to end.
    act()
    started = time.monotonic()
    wait_for(lambda: not game.running(), 10, interval=0.01, what=f"{how} to end the program")
    took = time.monotonic() - started
    code = game.process.returncode
    log(f"{how}: the program ended {took:.2f} s after it with exit status {code}")
    check(took <= 1.0, f"the program ended {took:.2f} s after {how}, not within a second")
    ini = game.dir / "PKTN.ini"
    check(not ini.exists(), f"ending an unfinished game wrote {ini}")
    return code


def signal_in_mid_hop(sig):
    def case(game):
        bubble = play.Bubble(game)
        # A wide gauge makes a hop of more than half a second.
        launched = play.launch(game, bubble, at_least=40)
        log(f"{sig.name} at the jumper {play.jumper(game)} (gauge {launched.gauge} pixels)")
        code = check_ends_within_a_second(
            game, lambda: game.process.send_signal(sig), f"{sig.name} during the hop"
        )
        check(code == 0, f"the program ended with exit status {code} after {sig.name}, not 0")
        wait_for(
            lambda: not [
                w for w in game.display.tree() if game.exe.name.lower() in w.wm_class.lower()
            ],
            timeout=5,
            what="the program's windows to leave the display",
        )

    case.__name__ = f"{sig.name.lower()}_in_mid_hop_ends_the_program"
    return case


def losing_the_x_server_ends_the_program(game):
    bubble = play.Bubble(game)
    bubble.press()
    wait_for(lambda: play.jumper(game), what="the attempt to begin")
    code = check_ends_within_a_second(
        game, lambda: game.processes.stop(game.display.xvfb), "the end of the X server"
    )
    check(code >= 0, f"the program was ended by signal {-code} when the X server went away")


if __name__ == "__main__":
    harness.main(
        [
            *(signal_in_mid_hop(sig) for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)),
            losing_the_x_server_ends_the_program,
        ],
        fresh_game=True,
    )
