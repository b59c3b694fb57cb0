"""Whole games in a row, played by clicks on the bubble: the program keeps running with its
windows, and its profile file keeps the totals best first. Under Wine it holds as many GDI
objects, USER objects and kernel handles after every game as after the first; the native
program, playing a hundred games, holds no more private memory after the hundredth than
after the tenth. It takes minutes (the native soak half an hour), so it runs only when
PKTN_SOAK=1 asks for it; otherwise it ends with exit status 77, which the test runner counts
as skipped."""

import json
import os
import re
import sys

import harness
import play
from harness import check, log

GAMES = 3
# The native program's games, and those after which its private memory is read.
NATIVE_GAMES = 100
NATIVE_MEASURED = (10, 100)
# What the private memory may grow by from the tenth game to the hundredth: allocators keep
# some slack, but a leak of two kilobytes a game would pass it.
NATIVE_GROWTH_KB = 180
SKIPPED = 77
WINDOWS = ("FrmDisp", "frmPow", "FrmMbox")
COUNTS = ("gdi", "user", "kernel")
RECORD = re.compile(r"^HISCORE([1-5])= ?(\d+),,")


def resources(game):
    """What gui_resources.exe, built beside the program, counts of the running game."""
    code, text = game.run_helper("gui_resources", game.exe.name)
    text = text.strip()
    check(code == 0, f"gui_resources.exe found nothing to count (exit code {code}): {text}")
    counts = json.loads(text.splitlines()[-1])
    check(
        all(counts[name] >= 0 for name in COUNTS),
        f"gui_resources.exe could not count everything: {counts}",
    )
    return counts


def private_kb(game):
    """The program's private memory (resident, not shared with other processes), in KB."""
    fields = {}
    for line in open(f"/proc/{game.process.pid}/smaps_rollup"):
        name, _, rest = line.partition(":")
        fields[name] = rest.split()[0] if rest.split() else ""
    return int(fields["Private_Clean"]) + int(fields["Private_Dirty"])


def check_totals(game, totals):
    ini = game.dir / "PKTN.ini"
    lines = ini.read_bytes().decode("latin-1").splitlines()
    places = dict(RECORD.match(line).groups() for line in lines if RECORD.match(line))
    stored = [int(places[str(n)]) for n in range(1, len(places) + 1) if str(n) in places]
    check(
        stored == sorted(totals, reverse=True)[:5],
        f"the profile file holds the totals {stored}, the games made {totals}",
    )


def native_memory_stays_flat_over_a_hundred_games(game):
    bubble = play.Bubble(game)
    log(f"at start-up: {private_kb(game)} KB private")
    totals, memory = [], {}
    for number in range(1, NATIVE_GAMES + 1):
        totals.append(play.play_game(game, bubble))
        check(game.running(), f"the program ended during game {number}")
        if number in NATIVE_MEASURED:
            memory[number] = private_kb(game)
            log(f"after game {number} (total {totals[-1]}): {memory[number]} KB private")
    first, last = NATIVE_MEASURED
    grown = memory[last] - memory[first]
    check(
        grown <= NATIVE_GROWTH_KB,
        f"private memory grew by {grown} KB from game {first} to game {last} "
        f"({memory[first]} KB, then {memory[last]} KB)",
    )
    for name in WINDOWS:
        game.window(name)
    check_totals(game, totals)


def games_leave_the_program_as_the_first_left_it(game):
    bubble = play.Bubble(game)
    log(f"at start-up: {resources(game)}")
    totals, counts = [], []
    for number in range(1, GAMES + 1):
        totals.append(play.play_game(game, bubble))
        check(game.running(), f"the program ended during game {number}")
        for name in WINDOWS:
            game.window(name)
        counts.append(resources(game))
        log(f"after game {number} (total {totals[-1]}): {counts[-1]}")
    for number, after in enumerate(counts[1:], start=2):
        moved = {
            name: (counts[0][name], after[name]) for name in COUNTS if after[name] != counts[0][name]
        }
        check(not moved, f"after game {number} the counts (after game 1, now) differ: {moved}")

    check_totals(game, totals)


if __name__ == "__main__":
    if os.environ.get("PKTN_SOAK") != "1":
        log("skipped: the soak runs only when PKTN_SOAK=1 is set")
        sys.exit(SKIPPED)
    if harness.native_program():
        log(f"PKTN_SOAK=1: playing {NATIVE_GAMES} whole games natively")
        # Half an hour of games: the file's deadline is set to match.
        harness.main(
            [native_memory_stays_flat_over_a_hundred_games],
            argv=[*sys.argv[1:], "--deadline", "3300"],
        )
    log(f"PKTN_SOAK=1: playing {GAMES} whole games under Wine")
    harness.main([games_leave_the_program_as_the_first_left_it])
