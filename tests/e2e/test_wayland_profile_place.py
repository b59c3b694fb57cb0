"""On a Wayland desktop, as on X11, a program renamed over while it runs (a rebuild, an
upgrade) still keeps the game's total in PKTN.ini beside it, and nothing else lands there; one
moved to another folder under another name before its first game keeps it where it started.
The installed program keeping it in the player's data folder is the package test's."""

import harness
from test_x11_profile_place import (
    moved_before_its_first_game,
    on_a_game_of_its_own,
    renamed_over_while_running,
)


def renamed_over_while_running_on_wayland(game):
    renamed_over_while_running(game, seen=False)


def moved_before_its_first_game_on_wayland(game):
    moved_before_its_first_game(game, seen=False)


if __name__ == "__main__":
    harness.main_without_game(
        [
            on_a_game_of_its_own(harness.WaylandGame, renamed_over_while_running_on_wayland),
            on_a_game_of_its_own(harness.WaylandGame, moved_before_its_first_game_on_wayland),
        ]
    )
