"""On a Wayland desktop the session's signals end the native program as on X11: SIGTERM,
SIGINT or SIGHUP in the middle of a hop within half a second, with exit status 0 and the
profile file as it was (none, or the one placed there); SIGTERM in the pause after a game's
last attempt within half a second too, the finished game entered in the file first."""

import signal

import harness
import play
from harness import check, log, wait_for
from test_x11_session_end import IN_MID_HOP, PAUSE_TRIES, ends_within, stored_totals
from wayland_screen import window_place


def signal_in_mid_hop(sig, placed):
    def case(game):
        ini = game.dir / "PKTN.ini"
        if placed is not None:
            ini.write_bytes(placed)
        bubble = play.Bubble(game)
        # A wide gauge makes a hop of more than half a second.
        launched = play.launch(game, bubble, at_least=40, jumper_in_sight=False)
        log(f"{sig.name} in the hop of gauge {launched.gauge} pixels")
        code = ends_within(game, lambda: game.process.send_signal(sig), f"{sig.name} during the hop", 0.5)
        check(code == 0, f"the program ended with exit status {code} after {sig.name}, not 0")
        if placed is None:
            check(not ini.exists(), f"ending an unfinished game wrote {ini}")
        else:
            check(ini.read_bytes() == placed, f"ending an unfinished game changed {ini}")

    case.__name__ = f"{sig.name.lower()}_in_mid_hop_ends_the_program"
    return case


def landing_board(game):
    """The landing board of the attempt under way, read from a screenshot taken as it runs:
    the test may not wait for a settled screen there."""
    return wait_for(
        lambda: window_place(game, "frmPow", game.display.screenshot()),
        what="the landing board to show",
    )


def sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first(game):
    bubble = play.Bubble(game)
    ini = game.dir / "PKTN.ini"
    totals = []
    for number in range(1, PAUSE_TRIES + 1):
        total = 0
        for attempt in (1, 2):
            a = play.play_attempt(game, bubble, jumper_in_sight=False)
            total += play.check_end_on_screen(game, f"game {number}, attempt {attempt}", a).points
        before = ini.read_bytes() if ini.exists() else None
        launched = play.launch(game, bubble, jumper_in_sight=False)
        board = landing_board(game)
        total += play.outcome(launched.gauge, board.x, board.width).points
        totals.append(total)
        # The last attempt's points stand for a second before the game is entered.
        bubble.wait(
            lambda bubble, shot: bubble.text(shot) not in (launched.text, launched.running_text),
            "the last attempt's points in the bubble",
        )
        if (ini.read_bytes() if ini.exists() else None) == before:
            break
        log(f"game {number}: entered before the signal could be sent; playing another")
        play.finish(game, bubble, launched, last=True, jumper_in_sight=False)
        bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    else:
        check(False, f"the pause after the last attempt was missed in {PAUSE_TRIES} games")
    code = ends_within(
        game, lambda: game.process.send_signal(signal.SIGTERM), "SIGTERM in the pause", 0.5
    )
    check(code == 0, f"the program ended with exit status {code} after SIGTERM, not 0")
    check(ini.exists(), f"the finished game (total {totals[-1]}) was not entered: no {ini}")
    check(
        stored_totals(ini) == sorted(totals, reverse=True)[:5],
        f"{ini} holds the totals {stored_totals(ini)}; the games made {totals}",
    )


if __name__ == "__main__":
    harness.main(
        [
            *(signal_in_mid_hop(*row) for row in IN_MID_HOP),
            sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first,
        ],
        fresh_game=True,
    )
