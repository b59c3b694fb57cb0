"""The native program on a Wayland desktop under a limit on open files (prlimit --nofile), as
on X11: below what it needs it ends at start-up with exit status 1 and one line on standard
error that says so; from there on it runs whole: the bubble's title as with no limit, a whole
game entered in the file beside it, and SIGTERM ending it within half a second with exit
status 0."""

import re

import harness
import play
from harness import check, log
from test_x11_limits import (
    GAME_LIMIT,
    LIMITS,
    ended_saying_so,
    sigterm_ends_it,
    title_whole,
    under_limit,
)

RECORD = re.compile(r"^HISCORE1= ?(\d+),")


def start(limit):
    launcher = [] if limit is None else ["prlimit", f"--nofile={limit}", "--"]
    return harness.WaylandGame.start(launcher=launcher)


def runs_whole(game, limit):
    bubble = title_whole(game, limit)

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

    sigterm_ends_it(game, limit)


if __name__ == "__main__":
    harness.main_without_game(
        [
            under_limit(*row, start=start, runs_whole=runs_whole, ends_saying_so=ended_saying_so)
            for row in LIMITS
        ]
    )
