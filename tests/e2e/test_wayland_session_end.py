"""On a Wayland desktop the session's end reaches the game as the X server's loss does on X11:
SIGTERM, or the compositor going away, ends it within seconds with exit status 0 and the profile
file as it was."""

import signal
import time

import harness
from harness import check, log, wait_for

PROFILE = "PKTN.ini"


def started_game():
    game = harness.WaylandGame.start(harness.command_line_options())
    # The first frame of the bubble: the game has chosen its desktop and stands.
    wait_for(lambda: game.screenshot().changed_pixels(game.baseline), 30,
             what="the game to show on the Wayland desktop")
    return game


def ends_cleanly(game, how, stop):
    profile = game.dir / PROFILE
    before = profile.read_bytes() if profile.exists() else None
    started = time.monotonic()
    stop(game)
    wait_for(lambda: game.process.poll() is not None, 10, what=f"the program to end on {how}")
    code = game.process.returncode
    took = time.monotonic() - started
    log(f"{how}: ended with {code} after {took:.2f} s")
    check(code == 0, f"on {how} the program ended with {code}, not 0")
    after = profile.read_bytes() if profile.exists() else None
    check(after == before, f"on {how} the profile file changed from {before!r} to {after!r}")


def case(how, stop):
    def run():
        game = started_game()
        try:
            ends_cleanly(game, how, stop)
        finally:
            game.close()

    return how, run


if __name__ == "__main__":
    harness.main_without_game(
        [
            case("SIGTERM", lambda game: game.process.send_signal(signal.SIGTERM)),
            case("the compositor's end", lambda game: game.processes.stop(game.display.sway)),
        ]
    )
