"""On a Wayland desktop the session's signals end the native program as on X11: SIGTERM,
SIGINT or SIGHUP in the middle of a hop within half a second, with exit status 0 and the
profile file as it was (none, or the one placed there); SIGTERM in the pause after a game's
last attempt within half a second too, the finished game entered in the file first; and the
compositor going away in that pause within a tenth of a second, the game entered first."""

import harness
from harness import wait_for
from test_x11_session_end import (
    DISPLAY_GONE_IN_A_PAUSE,
    IN_MID_HOP,
    end_in_the_pause,
    signal_in_mid_hop,
    sigterm_in_the_pause,
)
from wayland_screen import window_place


def landing_board(game):
    # Read from a screenshot taken as the hop runs: the test may not wait for a settled screen.
    return wait_for(
        lambda: window_place(game, "frmPow", game.display.screenshot()),
        what="the landing board to show",
    )


def sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first(game):
    sigterm_in_the_pause(game, lambda: landing_board(game), seen=False)


def the_compositors_end_in_the_pause_after_a_game_enters_the_game_first(game):
    end_in_the_pause(
        game,
        lambda: landing_board(game),
        lambda: game.processes.stop(game.display.sway),
        "the compositor's end",
        DISPLAY_GONE_IN_A_PAUSE,
        seen=False,
    )


if __name__ == "__main__":
    harness.main(
        [
            *(signal_in_mid_hop(*row, seen=False) for row in IN_MID_HOP),
            sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first,
            the_compositors_end_in_the_pause_after_a_game_enters_the_game_first,
        ],
        fresh_game=True,
    )
