"""The installed native program (the command /usr/games/pktn from the .deb), started as a player
starts it: an unprivileged user with a home of its own, on a desktop with a panel: an X display,
or with --wayland a Wayland desktop, where the same program plays on Wayland (the user then is
the Wayland desktop's own, pktn-e2e). A whole game is played by clicks, and its total is kept
in the player's data folder as PKTN.ini, since nobody but root may write beside the program.

Usage: installed_game.py --exe /usr/games/pktn --installed --user NAME --home DIR [--wayland]
                         [--shots DIR]"""

import os
import pwd
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import harness  # noqa: E402
import test_game  # noqa: E402
from harness import check  # noqa: E402


def runs_as_the_player(game):
    options = harness.command_line_options()
    game.window("FrmMbox")  # the program itself is up, not the command that starts it
    status = Path(f"/proc/{game.process.pid}/status").read_text()
    uid = next(line.split()[1] for line in status.splitlines() if line.startswith("Uid:"))
    expected = pwd.getpwnam(options.user).pw_uid
    check(int(uid) == expected, f"the program runs as uid {uid}, not {options.user} ({expected})")
    running = os.readlink(f"/proc/{game.process.pid}/exe")
    program = os.path.realpath(options.exe)
    check(running == program, f"the program running is {running}, not {program} ({options.exe})")


def score_kept_in_the_players_data_folder(game):
    options = harness.command_line_options()
    test_game.check_total_kept(Path(options.home) / ".local" / "share" / "pktn" / "PKTN.ini")


if __name__ == "__main__":
    options = harness.command_line_options()
    check(options.installed and options.user and options.home, "give --installed, --user and --home")
    harness.main(
        [
            runs_as_the_player,
            test_game.whole_game_of_three_attempts,
            score_kept_in_the_players_data_folder,
        ]
    )
