"""The native program under a limit on open files (prlimit --nofile): below what it needs it
ends at start-up with exit status 1, one line on standard error that says so and no window
left; from there on it runs whole: the bubble's title as with no limit, the high-score
submenu with the five places of the file beside it, a game entered in that file, and SIGTERM
ending it within half a second with exit status 0."""

import re
import signal
import sys
import time
from pathlib import Path

import harness
import menus
import play
from harness import check, log, wait_for

# (limit on open files, whether the program runs): the program needs 8 descriptors free
# beside its three standard streams. None is no limit of ours.
LIMITS = ((None, True), (4, False), (6, False), (10, False), (11, True))
# The limit at which a whole game is played too: the least the program runs with.
GAME_LIMIT = 11

FIVE_PLACES = """\
[Data]
HISCORE1=90,,2004/05/06 12:34:56
HISCORE2=70,,2004/05/07 01:02:03
HISCORE3=50,,2004/05/08 01:02:03
HISCORE4=30,,2004/05/09 01:02:03
HISCORE5=10,,2004/05/10 01:02:03
"""
FIVE_PLACES_SHOWN = [
    "１位：2004年05月06日 12:34:56  スコア:   90 Points",
    "２位：2004年05月07日 01:02:03  スコア:   70 Points",
    "３位：2004年05月08日 01:02:03  スコア:   50 Points",
    "４位：2004年05月09日 01:02:03  スコア:   30 Points",
    "５位：2004年05月10日 01:02:03  スコア:   10 Points",
]
RECORD = re.compile(r"^HISCORE[1-5]= ?(\d+),")
REFERENCE = {}  # the bubble's title as the program shows it with no limit


def start(limit):
    launcher = [] if limit is None else ["prlimit", f"--nofile={limit}", "--"]
    return harness.Game.start(launcher=launcher)


def program_output(game):
    return (game.workdir / harness.NativeGame.log_name).read_text(errors="replace")


def ended_saying_so(game, limit):
    """Checks that the program ended at start-up with status 1 and one line about descriptors."""
    wait_for(lambda: not game.running(), 20, what=f"the program to end under a limit of {limit}")
    code = game.process.returncode
    said = program_output(game).splitlines()
    log(f"limit {limit}: exit status {code}, said {said}")
    check(code == 1, f"under a limit of {limit} the program ended with exit status {code}, not 1")
    check(
        len(said) == 1 and "file descriptors" in said[0],
        f"under a limit of {limit} the program said {said}, not one line about file descriptors",
    )


def ends_saying_so(game, limit):
    ended_saying_so(game, limit)
    check(
        not [w for w in game.display.tree() if game.exe.name.lower() in w.wm_class.lower()],
        f"under a limit of {limit} the program left windows on the display",
    )


def title_whole(game, limit):
    """Checks the bubble's title against the one seen with no limit; returns the bubble."""
    bubble = play.Bubble(game)
    title = bubble.text(game.wait_stable())
    if limit is None:
        REFERENCE["title"] = title
    check("title" in REFERENCE, "no title seen with no limit to compare with")
    check(title == REFERENCE["title"], f"under a limit of {limit} the bubble's title is not whole")
    return bubble


def runs_whole(game, limit):
    bubble = title_whole(game, limit)

    ini = game.dir / "PKTN.ini"
    ini.write_bytes(FIVE_PLACES.replace("\n", "\r\n").encode("ascii"))
    try:
        menus.open_menu(game)
        shown = [item.text for item in menus.point_at(game, "ハイスコア")]
    finally:
        menus.dismiss(game)
    check(shown == FIVE_PLACES_SHOWN, f"under a limit of {limit} the submenu shows {shown}")

    if limit == GAME_LIMIT:
        total = play.play_game(game, bubble)
        lines = ini.read_bytes().decode("latin-1").splitlines()
        stored = [int(m.group(1)) for m in map(RECORD.match, lines) if m]
        expected = sorted([90, 70, 50, 30, 10, total], reverse=True)[:5]
        check(stored == expected, f"a game of {total} left the totals {stored}, not {expected}")
        log(f"limit {limit}: a game of {total} left the totals {stored}")

    sigterm_ends_it(game, limit)


def sigterm_ends_it(game, limit):
    game.process.send_signal(signal.SIGTERM)
    started = time.monotonic()
    wait_for(lambda: not game.running(), 10, interval=0.01, what="SIGTERM to end the program")
    took = time.monotonic() - started
    code = game.process.returncode
    log(f"limit {limit}: SIGTERM ended the program in {took:.2f} s with exit status {code}")
    check(took <= 0.5 and code == 0, f"SIGTERM ended it in {took:.2f} s with exit status {code}")


def under_limit(limit, runs, start=start, runs_whole=runs_whole, ends_saying_so=ends_saying_so):
    """The case of one row of LIMITS, the game started by start(limit) and checked by one of
    the two others."""

    def case():
        game = start(limit)
        try:
            (runs_whole if runs else ends_saying_so)(game, limit)
        except BaseException:
            stem = Path(sys.argv[0]).stem
            harness.keep_evidence(game, game.options.shots / f"{stem}-{limit}")
            raise
        finally:
            game.close()

    return (f"limit_{limit or 'none'}_{'runs_whole' if runs else 'ends_saying_so'}", case)


if __name__ == "__main__":
    harness.main_without_game([under_limit(*row) for row in LIMITS])
