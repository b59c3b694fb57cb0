"""The native program when the monitors change under it, on a screen of two monitors, IceWM's
taskbar on the primary one at the right. While the game waits (after start-up, between
attempts) the player unplugs the game's monitor, or gives it a smaller mode and the old one
again: every window of the game stands at once on the ground line of the primary monitor as it
is then, never off every monitor, and a press on the moved bubble starts an attempt that plays
to the end the rules give there. A change during a hop lets the attempt play out; the windows
follow once it is over, and the next attempt plays on the new line. This Xvfb's one output
keeps its one mode (`xrandr --fb` is refused), so the changes are RandR's monitors, which the X
server announces as the screen's own change is announced."""

import harness
import play
from harness import Game, Layout, Monitor, check, log, wait_for
from test_panel_change import standing_on

LEFT = Monitor("left", 0, 0, 1024, 768)
RIGHT = Monitor("right", 1024, 0, 1024, 768, True)
TWO_MONITORS = Layout((2048, 768), (LEFT, RIGHT))
# The primary monitor in an 800x600 mode, and the left one alone, primary now.
SMALLER = (LEFT, Monitor("right", 1024, 0, 800, 600, True))
LEFT_ALONE = (Monitor("left", 0, 0, 1024, 768, True),)


def inside(monitor, window):
    return (
        monitor.x <= window.x
        and window.right <= monitor.right
        and monitor.y <= window.y
        and window.y < monitor.bottom
    )


def stands_on_the_primary(game, when):
    """Waits until the boards and the bubble stand on the primary monitor's ground line as it
    is now; the bubble wholly on that monitor, the boards' tops on it."""
    left, primary = game.origin[0], game.display.primary

    def standing():
        # IceWM may follow the monitors with its taskbar, or leave it where it was.
        game.display.find_taskbar()
        return standing_on(game, game.ground_y, left)

    try:
        runup, landing, bubble = wait_for(
            standing, what=f"the boards and the bubble to stand on {primary}'s ground line {when}"
        )
    except harness.CheckFailed as failure:
        taskbars = [w for w in game.display.tree() if "TaskBar" in w.wm_class]
        raise harness.CheckFailed(
            f"{failure}; the program's windows: {game.windows()}, IceWM's taskbars {taskbars}"
        ) from None
    for what, window in (("run-up board", runup), ("landing board", landing), ("bubble", bubble)):
        check(inside(primary, window), f"{when}: the {what} {window} is off the primary {primary}")
    check(bubble.bottom <= primary.bottom, f"{when}: the bubble {bubble} reaches past {primary}")
    log(f"{when}: standing on y={game.ground_y} of {primary}")


def next_attempt_plays_there(game, bubble, name):
    attempt = play.play_attempt(game, bubble)
    game.screenshot(f"x11-screen-change-{name}.png")
    expected = play.check_end(game, name, attempt)
    log(f"{name}: gauge {attempt.gauge}, board at x={attempt.board.x}: {expected}")


def change_while_waiting(steps):
    def run(name):
        game = Game.start(layout=TWO_MONITORS)
        try:
            bubble = play.Bubble(game)
            stands_on_the_primary(game, "at start-up")
            for number, monitors in enumerate(steps, 1):
                if number > 1:
                    play.play_attempt(game, bubble)
                game.display.change_monitors(monitors)
                stands_on_the_primary(game, f"after change {number}, before any press")
                bubble.moved()
                game.screenshot(f"x11-screen-change-{name}-{number}.png")
            next_attempt_plays_there(game, bubble, name)
        finally:
            game.close()

    return run


def change_mid_hop(name):
    game = Game.start(layout=TWO_MONITORS)
    try:
        bubble = play.Bubble(game)
        launched = play.launch(game, bubble)
        # The first of the server's changes (the game's monitor gone) comes within the hop.
        game.display.change_monitors(SMALLER)
        stands_on_the_primary(game, "with the attempt in flight")
        bubble.moved()
        flying = bubble.text(game.screenshot(f"x11-screen-change-{name}-moved.png")) == launched.text
        log(f"the windows were seen on the new line {'during' if flying else 'after'} the attempt")
        # It goes on there as it would have on the old line.
        attempt = play.finish(game, bubble, launched)
        game.screenshot(f"x11-screen-change-{name}-in-flight.png")
        play.check_end(game, f"{name}: the attempt in flight", attempt)
        next_attempt_plays_there(game, bubble, name)
    finally:
        game.close()


CASES = {
    "the_monitor_unplugged_while_waiting": change_while_waiting([LEFT_ALONE]),
    "shrunk_and_grown_between_attempts": change_while_waiting([SMALLER, TWO_MONITORS.monitors]),
    "shrunk_mid_hop": change_mid_hop,
}


if __name__ == "__main__":
    harness.main_without_game([(name, lambda n=name, c=case: c(n)) for name, case in CASES.items()])
