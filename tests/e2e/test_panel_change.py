"""A taskbar that moves while the game runs: after an attempt the player moves IceWM's
taskbar to the top of the screen (IceWM restarted with TaskBarAtTop=1). The native program
follows at once, before any press; the next click on the bubble's text stands every window
of the game on the ground line as it is then, as at start-up: both boards 2 pixels into the
panel, the bubble 48 pixels above the line with its right edge at x=450, the jumper waiting
with its top on the line; and the attempt plays to the end the rules give there. Wine keeps
the work area it took at its start for as long as its server runs, so under Wine the ground
line the program is given stays where it was, and the windows must stay together on it."""

import harness
import play
from harness import check, log


def given_ground(game):
    """The ground line the program is told: IceWM's work area natively, Wine's own under Wine."""
    wines = game._wines_work_area_bottom()
    return game.ground_y if wines is None else wines


def standing_on(game, ground, left=0):
    """The boards and the bubble where the rules stand them on a ground line at y, counted from
    a monitor's left edge at x=left, or None."""
    runup, landing, bubble = (game.find_windows(name) for name in ("FrmDisp", "frmPow", "FrmMbox"))
    if not (len(runup) == len(landing) == len(bubble) == 1):
        return None
    runup, landing, bubble = runup[0], landing[0], bubble[0]
    placed = (
        (runup.x, runup.bottom) == (left, ground + 2)
        and landing.bottom == ground + 2
        and left + 180 <= landing.x <= left + 299
        and (bubble.right, bubble.bottom) == (left + 450, ground - 48)
    )
    return (runup, landing, bubble) if placed else None


def stands(game, ground, when):
    """Waits until the boards and the bubble stand on the ground line; returns them."""
    try:
        return game.wait_for(
            lambda: standing_on(game, ground),
            what=f"the boards and the bubble to stand on the ground line y={ground} {when}",
        )
    except harness.CheckFailed as failure:
        raise harness.CheckFailed(f"{failure}; the program's windows: {game.windows()}") from None


def the_next_attempt_stands_on_the_moved_taskbar(game):
    bubble = play.Bubble(game)
    first = play.play_attempt(game, bubble)
    play.check_end(game, "the first attempt", first)
    before = given_ground(game)

    game.display.move_taskbar(to_top=True)
    log(f"IceWM's work area with the taskbar at the top: {game.workarea}")
    check(game.workarea[1] > 0, f"IceWM's work area {game.workarea} does not start below the taskbar")
    ground = given_ground(game)
    if harness.native_program():
        check(ground == 768, f"the ground line is y={ground}, not the bottom of the screen")
    else:
        log(f"Wine gives the work area's bottom as {ground} (it was {before})")

    if harness.native_program():
        # The idle game follows the taskbar at once, before any press.
        stands(game, ground, "before the next press")
        bubble.moved()
    bubble.press()
    windows = stands(game, ground, "as the next attempt begins")
    log(f"on the ground line y={ground}: {windows}")
    bubble.moved()
    if harness.native_program():
        waiting = [None]

        def jumper_waits():
            waiting[0] = play.jumper(game)
            return waiting[0] is not None and (waiting[0].x, waiting[0].y) == (100, ground)

        try:
            game.wait_for(jumper_waits, what=f"the jumper to wait at (100, {ground})")
        except harness.CheckFailed:
            raise harness.CheckFailed(
                f"the waiting jumper is {waiting[0]}, not at (100, {ground}) with its top on the line"
            ) from None
    running = bubble.wait(lambda b, shot: 1 <= b.gauge(shot) <= 50, "the gauge to run")
    launched = play.stop_gauge(bubble, bubble.text(running))
    second = play.finish(game, bubble, launched)
    game.screenshot("panel-change-attempt.png")
    check(second.board.bottom == ground + 2, f"the landing board is {second.board} at the end")
    if not harness.native_program():
        # check_end measures from the work area IceWM publishes; Wine's is the one that counts.
        game.display.workarea = (0, 0, 1024, ground)
    expected = play.check_end(game, "the attempt after the taskbar moved", second)
    log(f"gauge {second.gauge}, board at x={second.board.x}: {expected}, jumper {second.jumper}")


if __name__ == "__main__":
    harness.main([the_next_attempt_stands_on_the_moved_taskbar])
