"""The native program on two monitors: it stands on the taskbar of the primary monitor,
counted from that monitor's left edge, with no window off every monitor, the waiting jumper
hidden behind the taskbar, and an attempt plays to the end the rules give. The layouts are
those where the desktop's one work area says nothing of where the taskbar is: the primary
monitor on the right of one as tall, a taller primary on the right of a monitor set lower
(IceWM's work area there is taller than the screen), and a primary on the left, its top
aligned with the taller one beside it."""

import harness
import play
from harness import Game, Layout, Monitor, check, log

LAYOUTS = {
    "primary_on_the_right": Layout(
        (2048, 768), (Monitor("left", 0, 0, 1024, 768), Monitor("right", 1024, 0, 1024, 768, True))
    ),
    "taller_primary_on_the_right": Layout(
        (2304, 1024),
        (Monitor("left", 0, 256, 1024, 768), Monitor("right", 1024, 0, 1280, 1024, True)),
    ),
    "top_aligned_primary_on_the_left": Layout(
        (2304, 1024),
        (Monitor("left", 0, 0, 1024, 768, True), Monitor("right", 1024, 0, 1280, 1024)),
    ),
}


def on_some_monitor(game, window):
    return any(
        m.x < window.right and window.x < m.right and m.y < window.bottom and window.y < m.bottom
        for m in game.layout.monitors
    )


def inside(monitor, window):
    return (
        monitor.x <= window.x
        and window.right <= monitor.right
        and monitor.y <= window.y
        and window.bottom <= monitor.bottom
    )


def stands_on_the_primary_monitor(game, name):
    primary, (left, _) = game.display.primary, game.origin
    log(f"{name}: IceWM's work area {game.workarea}, taskbar {game.display.taskbar}")
    runup, landing, bubble = game.window("FrmDisp"), game.window("frmPow"), game.window("FrmMbox")
    for what, board in (("run-up board", runup), ("landing board", landing)):
        check(
            board.bottom == game.ground_y + 2,
            f"{name}: the {what}'s bottom edge is at y={board.bottom}, not 2 pixels below the "
            f"primary monitor's taskbar top edge y={game.ground_y}",
        )
    check(runup.x == left, f"{name}: the run-up board is at x={runup.x}, not at the primary's left {left}")
    check(
        left + 180 <= landing.x <= left + 299,
        f"{name}: the landing board is at x={landing.x}, not {left + 180} to {left + 299}",
    )
    for what, window in (("run-up board", runup), ("landing board", landing), ("bubble", bubble)):
        # The boards' two bottom rows lie behind the taskbar, still on the monitor.
        check(inside(primary, window), f"{name}: the {what} {window} is not on the primary monitor {primary}")
    off = [w for w in game.windows() if not on_some_monitor(game, w)]
    check(not off, f"{name}: the windows {off} are off every monitor")


def plays_an_attempt_with_the_jumper_hidden_first(game, name):
    bubble = play.Bubble(game)
    before = game.wait_stable()
    origin_x = game.origin[0]

    def jumper_hidden(shot):
        jumper = game.window(width=32, height=32)
        check(
            (jumper.x, jumper.y) == (origin_x + 100, game.ground_y),
            f"{name}: the waiting jumper is at {jumper}, not at x={origin_x + 100} just below "
            f"y={game.ground_y}",
        )
        check(on_some_monitor(game, jumper), f"{name}: the waiting jumper {jumper} is off every monitor")
        # Of the screen, only what lies on a monitor is seen.
        showing = [
            (x, y)
            for y in range(jumper.y, min(jumper.bottom, shot.height))
            for x in range(jumper.x, jumper.right)
            if any(m.contains(x, y) for m in game.layout.monitors)
            and shot.pixel(x, y) != before.pixel(x, y)
        ]
        check(not showing, f"{name}: {len(showing)} pixels of the waiting jumper show, first {showing[:5]}")

    attempt = play.finish(game, bubble, play.launch(game, bubble, while_waiting=jumper_hidden))
    game.screenshot(f"monitors-{name}.png")
    expected = play.check_end(game, name, attempt)
    log(f"{name}: gauge {attempt.gauge}, board at x={attempt.board.x}: {expected}")


def case(name, layout):
    def run():
        game = Game.start(layout=layout)
        try:
            stands_on_the_primary_monitor(game, name)
            plays_an_attempt_with_the_jumper_hidden_first(game, name)
        finally:
            game.close()

    return name, run


if __name__ == "__main__":
    harness.main_without_game([case(name, layout) for name, layout in LAYOUTS.items()])
