"""Plasma 6's panel floats above the screen's bottom edge, above the strip it reserves, and comes
down onto the edge while another program's window is maximised. The game stands on the panel's
shown top edge as it is when an attempt begins: on the floating panel at first, on the panel
come down at the next attempt after a window was maximised, on the floating panel again at the
next after the window was restored; each attempt plays to the end the rules give there."""

import desktops
import harness
import play
from harness import check, log
from test_panel_change import standing_on


def workarea_bottom(game):
    x, y, w, h = game.display.root_property("_NET_WORKAREA")[:4]
    return y + h


def attempt_on(game, bubble, name):
    """An attempt begun with a press on the bubble, once the game stands on the ground line as
    the desktop shows it now."""
    ground = game.ground_y
    bubble.press()
    try:
        windows = game.wait_for(lambda: standing_on(game, ground),
                                what=f"the boards and the bubble to stand on y={ground} {name}")
    except harness.CheckFailed as failure:
        raise harness.CheckFailed(f"{failure}; the program's windows: {game.windows()}") from None
    log(f"{name}: on the ground line y={ground}: {windows}")
    bubble.moved()
    running = bubble.wait(lambda b, shot: 1 <= b.gauge(shot) <= 50, "the gauge to run")
    attempt = play.finish(game, bubble, play.stop_gauge(bubble, bubble.text(running)))
    check(attempt.board.bottom == ground + 2, f"the landing board is {attempt.board} at the end")
    expected = play.check_end(game, f"the attempt {name}", attempt)
    log(f"gauge {attempt.gauge}, board at x={attempt.board.x}: {expected}")
    return ground


def the_game_follows_the_panel_as_it_floats_and_comes_down(game):
    check(game.display.desktop == "plasma", "this file is for Plasma's floating panel")
    bubble = play.Bubble(game)
    floating = game.ground_y
    check(floating < workarea_bottom(game), f"the panel's shown top y={floating} is not above "
          f"the work area's bottom y={workarea_bottom(game)}: it does not float")
    first = play.play_attempt(game, bubble)
    check(first.board.bottom == floating + 2, f"the landing board is {first.board}, not on the "
          f"floating panel's top y={floating}")
    play.check_end(game, "the first attempt on the floating panel", first)

    window = desktops.maximise_another_window(game.display, game.processes)
    down = attempt_on(game, bubble, "with another window maximised")
    check(down == workarea_bottom(game) and down > floating,
          f"with a window maximised the ground line is y={down}, not the work area's bottom "
          f"below the floating panel's top y={floating}")
    game.screenshot("floating-panel-down.png")

    desktops.set_maximised(game.display, window, False)
    again = attempt_on(game, bubble, "with the window restored")
    check(again == floating, f"the panel floats again, yet the ground line is y={again}, not "
          f"y={floating}")
    game.screenshot("floating-panel-again.png")


if __name__ == "__main__":
    harness.main([the_game_follows_the_panel_as_it_floats_and_comes_down])
