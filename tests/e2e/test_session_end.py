"""The end of the session (a log-off, a shut-down, the system's restart of programs), sent to
the game's windows as the system does, in the middle of a hop and with the version dialog open:
the program ends within a second, leaves no process and no window, and writes no file."""

import harness
import menus
import play
import win_windows
from harness import check, log, wait_for
from test_exit import check_nothing_left, program_processes


def end_the_session(game, when, busy=False):
    check(program_processes(game), "no process of the program found before the session ended")
    code, lines, ended_after = win_windows.end_session(game, busy)
    log(f"the session's end {when}: " + "; ".join(lines))
    check(code == 0, f"a window refused the session's end or none was found (exit code {code})")
    check(ended_after is not None, f"the program still ran 5 s after the session's end {when}")
    check(
        ended_after <= 1000,
        f"the program ended {ended_after} ms after the session's end {when}, not within a second",
    )
    wait_for(lambda: not game.running(), 10, interval=0.05, what="wine to return")
    check_nothing_left(game, f"the session's end {when}")


def the_session_ends_in_the_middle_of_a_hop(game):
    bubble = play.Bubble(game)
    launched = play.launch(game, bubble, at_least=40)
    log(f"launched with the gauge at {launched.gauge} pixels; the jumper at {play.jumper(game)}")
    # The end comes while a tick of the hop runs, and reaches the game in the tick's own look
    # at its messages: the rest of the tick must not bring its windows back.
    end_the_session(game, "in the middle of a hop", busy=True)


def the_session_ends_with_the_version_dialog_open(game):
    bubble = play.Bubble(game)
    play.launch(game, bubble, at_least=30)
    menus.open_menu(game)
    menus.choose(game, "バージョン情報")
    wait_for(
        lambda: [w for w in game.windows() if w.name == "バージョン情報"],
        what="the version dialog to open",
    )
    end_the_session(game, "with the version dialog open")


if __name__ == "__main__":
    harness.main(
        [the_session_ends_in_the_middle_of_a_hop, the_session_ends_with_the_version_dialog_open],
        fresh_game=True,
    )
