"""On a Wayland desktop the session's end reaches the game as the X server's loss does on X11:
SIGTERM, or the compositor going away, ends it within seconds with exit status 0, also in
mid-hop; so does 終了 from the menu in mid-hop; the profile file beside the program stays as
it was."""

import signal
import sys
import tempfile
import time
from pathlib import Path

import harness
from harness import check, log, wait_for
from test_wayland_menu import open_menu
from wayland_screen import bubble_box

PROFILE = "PKTN.ini"
HIGH_SCORES = b"[Data]\r\nHISCORE1= 84,,2026/12/01 12:34:56\r\nHISCORE2= 12,,2026/12/02 01:02:03\r\n"


def started_game(folder):
    ini = Path(folder) / PROFILE
    ini.write_bytes(HIGH_SCORES)
    options = harness.parse_options(sys.argv[1:] + ["--copy", str(ini)])
    game = harness.WaylandGame.start(options)
    game.window("FrmMbox")
    return game


def in_mid_hop(game):
    """Starts an attempt and stops the gauge: the jumper is on its way."""
    bubble = bubble_box(game, game.wait_stable())
    at = ((bubble[0] + bubble[2]) // 2, bubble[1] + 12)
    game.click(*at)
    game.screenshot()  # the gauge swings a little
    game.click(*at)
    return bubble


def quit_from_the_menu(game):
    bubble = in_mid_hop(game)
    at, before, menu = open_menu(game, bubble)
    game.click(menu[0] + 30, menu[3] - 10)  # 終了, the last item


def case(how, stop, mid_hop=False):
    def run():
        with tempfile.TemporaryDirectory(prefix="pktn-wl-ini-") as folder:
            game = started_game(folder)
            try:
                if mid_hop:
                    in_mid_hop(game)
                started = time.monotonic()
                stop(game)
                wait_for(lambda: game.process.poll() is not None, 10,
                         what=f"the program to end on {how}")
                code = game.process.returncode
                log(f"{how}: ended with {code} after {time.monotonic() - started:.2f} s")
                check(code == 0, f"on {how} the program ended with {code}, not 0")
                after = (game.dir / PROFILE).read_bytes()
                check(after == HIGH_SCORES, f"on {how} the profile file became {after!r}")
            finally:
                game.close()

    return how, run


if __name__ == "__main__":
    harness.main_without_game(
        [
            case("SIGTERM", lambda game: game.process.send_signal(signal.SIGTERM)),
            case("SIGTERM in mid-hop", lambda game: game.process.send_signal(signal.SIGTERM), True),
            case("the compositor's end", lambda game: game.processes.stop(game.display.sway)),
            case("the compositor's end in mid-hop",
                 lambda game: game.processes.stop(game.display.sway), True),
            case("終了 in mid-hop", quit_from_the_menu),
        ]
    )
