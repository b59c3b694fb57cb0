"""The native program on a Wayland desktop under a limit on open files (prlimit --nofile), as
on X11: below what it needs it ends at start-up with exit status 1 and one line on standard
error that says so; from there on it runs whole: the bubble's title as with no limit, a whole
game entered in the file beside it, and SIGTERM ending it within half a second with exit
status 0."""

import re
import signal
import time

import harness
import play
from harness import check, log, wait_for
from test_x11_limits import GAME_LIMIT, LIMITS, program_output

RECORD = re.compile(r"^HISCORE1= ?(\d+),")
REFERENCE = {}  # the bubble's title as the program shows it with no limit


def start(limit):
    launcher = [] if limit is None else ["prlimit", f"--nofile={limit}", "--"]
    return harness.WaylandGame.start(launcher=launcher)


def ends_saying_so(game, limit):
    wait_for(lambda: not game.running(), 20, what=f"the program to end under a limit of {limit}")
    code = game.process.returncode
    said = program_output(game).splitlines()
    log(f"limit {limit}: exit status {code}, said {said}")
    check(code == 1, f"under a limit of {limit} the program ended with exit status {code}, not 1")
    check(
        len(said) == 1 and "file descriptors" in said[0],
        f"under a limit of {limit} the program said {said}, not one line about file descriptors",
    )


def runs_whole(game, limit):
    bubble = play.Bubble(game)
    title = bubble.text(game.wait_stable())
    if limit is None:
        REFERENCE["title"] = title
    check("title" in REFERENCE, "no title seen with no limit to compare with")
    check(title == REFERENCE["title"], f"under a limit of {limit} the bubble's title is not whole")

    if limit == GAME_LIMIT:
        total = 0
        for number in (1, 2, 3):
            attempt = play.play_attempt(game, bubble, last=number == 3, jumper_in_sight=False)
            total += play.check_end_on_screen(game, f"attempt {number}", attempt).points
        bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
        ini = game.dir / "PKTN.ini"
        check(ini.exists(), f"under a limit of {limit} a game of {total} left no {ini}")
        lines = ini.read_bytes().decode("latin-1").splitlines()
        stored = [int(m.group(1)) for m in map(RECORD.match, lines) if m]
        check(stored == [total], f"a game of {total} left the first place {stored}")
        log(f"limit {limit}: a game of {total} was entered")

    game.process.send_signal(signal.SIGTERM)
    started = time.monotonic()
    wait_for(lambda: not game.running(), 10, interval=0.01, what="SIGTERM to end the program")
    took = time.monotonic() - started
    code = game.process.returncode
    log(f"limit {limit}: SIGTERM ended the program in {took:.2f} s with exit status {code}")
    check(took <= 0.5 and code == 0, f"SIGTERM ended it in {took:.2f} s with exit status {code}")


def under_limit(limit, runs):
    def case():
        game = start(limit)
        try:
            (runs_whole if runs else ends_saying_so)(game, limit)
        except BaseException:
            harness.keep_evidence(game, game.options.shots / f"test_wayland_limits-{limit}")
            raise
        finally:
            game.close()

    return (f"limit_{limit or 'none'}_{'runs_whole' if runs else 'ends_saying_so'}", case)


if __name__ == "__main__":
    harness.main_without_game([under_limit(*row) for row in LIMITS])
