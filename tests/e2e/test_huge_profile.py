"""A PKTN.ini of a hundred megabytes beside the native program, which is given a limit on its
address space (prlimit --as) while it runs: a file of short lines costs the end of a game far
less than the file's size, as it is read a line at a time, and the total takes its place; a
line of a hundred megabytes that cannot fit under the limit ends nothing: the total is shown
without a place, the file stays as it was, and the program plays on."""

import hashlib
import re
import subprocess

import harness
import play
from harness import check, log
from test_x11_profile_place import play_a_game

MEGABYTE = 1 << 20
# The address space the program is given beyond what it uses as the game waits: room to play in,
# well short of the file's hundred megabytes.
ROOM = 64 * MEGABYTE
RECORDS = b"".join(
    b"HISCORE%d=%d,,2001/02/03 04:05:06\r\n" % (n, 12 - 2 * n) for n in range(1, 6)
)


def on_wayland(game):
    return isinstance(game, harness.WaylandGame)


def memory(game, field):
    """A figure of the program's memory from its status, in bytes: VmSize, VmHWM, ..."""
    status = f"/proc/{game.process.pid}/status"
    with open(status) as lines:
        for line in lines:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise AssertionError(f"no {field} in {status}")


def address_space(game):
    return memory(game, "VmSize")


def limit_address_space(game, room):
    """Limits the program's address space to what it uses now and `room` more."""
    limit = address_space(game) + room
    command = ["prlimit", f"--pid={game.process.pid}", f"--as={limit}"]
    if on_wayland(game):
        # As the desktop's user, whom the program runs as: another user may not change its limits.
        command = game.display.as_user(command)
    subprocess.run(command, check=True, timeout=60)
    log(f"the program's address space is limited to {limit // MEGABYTE} MB")


def lay(game, body):
    ini = game.dir / "PKTN.ini"
    with open(ini, "wb") as out:
        out.write(b"[Data]\r\n" + RECORDS)
        out.write(body)
    own = getattr(game.display, "own", None)
    if own:
        own(ini)  # the Wayland desktop's user plays, and keeps the list
    return ini


def scores(ini):
    head = ini.open("rb").read(4096)
    return [int(s) for s in re.findall(rb"HISCORE[1-5]= ?(\d+),,", head)]


def digest(ini):
    with open(ini, "rb") as bytes_:
        return hashlib.file_digest(bytes_, "sha256").hexdigest()


def a_hundred_megabytes_of_lines_cost_far_less(game):
    bubble = play.Bubble(game)
    junk = (b"junk" + b"j" * 96 + b"\r\n") * (100 * MEGABYTE // 102)
    ini = lay(game, b"[Junk]\r\n" + junk)
    size = ini.stat().st_size
    limit_address_space(game, ROOM)
    peak = memory(game, "VmHWM")
    total = play_a_game(game, bubble, seen=not on_wayland(game))
    game.screenshot("huge-profile-lines.png")
    grown = (memory(game, "VmHWM") - peak) / MEGABYTE
    log(f"a game's end with a file of {size / MEGABYTE:.0f} MB raised the peak by {grown:.1f} MB")
    check(game.running(), "the program ended at the end of the game")
    expected = sorted([10, 8, 6, 4, 2, total], reverse=True)[:5]
    check(scores(ini) == expected, f"a game of {total} left {scores(ini)}, not {expected}")
    check(ini.stat().st_size >= size, "the lines after the list are gone")


def a_line_that_does_not_fit_ends_nothing(game):
    bubble = play.Bubble(game)
    ini = lay(game, b"HISCORE9=" + b"9" * (100 * MEGABYTE) + b"\r\n")
    before = digest(ini)
    limit_address_space(game, ROOM)
    play_a_game(game, bubble, seen=not on_wayland(game))
    game.screenshot("huge-profile-line.png")
    check(game.running(), "the program ended at the end of the game")
    check(digest(ini) == before, "the file changed, though the game could not read it whole")
    names = sorted(p.name for p in game.dir.iterdir() if p.name != game.exe.name)
    check(names == ["PKTN.ini"], f"beside the program: {names}")
    # It plays on: the next attempt starts and ends.
    attempt = play.play_attempt(game, bubble, jumper_in_sight=not on_wayland(game))
    log(f"the next attempt, gauge {attempt.gauge}, ended")


if __name__ == "__main__":
    harness.main(
        [a_hundred_megabytes_of_lines_cost_far_less, a_line_that_does_not_fit_ends_nothing],
        fresh_game=True,
    )
