"""After start-up the run-up board and the landing board stand on the taskbar's top edge,
cut exactly to their pictures, with no taskbar button, and the game keeps running."""

import harness
import shapes
import win_windows
from harness import check

BOARDS = (("FrmDisp", "sprite0.bmp"), ("frmPow", "sprite1.bmp"))


def boards_stand_on_the_taskbar(game):
    runup, landing = game.window("FrmDisp"), game.window("frmPow")
    for name, board in (("run-up board", runup), ("landing board", landing)):
        check(
            board.bottom == game.ground_y + 2,
            f"the {name}'s bottom edge is at y={board.bottom}, not 2 pixels below the "
            f"taskbar's top edge at y={game.ground_y}",
        )
    check(runup.x == 0, f"the run-up board's left edge is at x={runup.x}, not 0")
    check(180 <= landing.x <= 299, f"the landing board's left edge is at x={landing.x}, not 180 to 299")


def boards_have_no_taskbar_button(game):
    boards = [game.window(name) for name, _ in BOARDS]
    if harness.native_program():
        # The native program's windows are the X server's own: a button would come from
        # IceWM's client list.
        listed = game.managed_window_ids() & {int(w.id, 16) for w in game.windows()}
        check(not listed, f"IceWM lists the program's windows {sorted(map(hex, listed))} in its taskbar")
        for board in boards:
            check(board.override_redirect, f"{board} is handed to the window manager")
        return
    # Wine hands no window to IceWM, so IceWM's taskbar shows nothing either way: the windows'
    # styles and owners say whether Windows would give them a button.
    shown = win_windows.game_windows(game)
    for board in boards:
        check(board.override_redirect, f"{board} is handed to the window manager")
        place = (board.x, board.y, board.right, board.bottom)
        same = [w for w in shown if (w.left, w.top, w.right, w.bottom) == place]
        check(len(same) == 1, f"no single window of the game at {board}: {shown}")
        check(
            same[0].exstyle & win_windows.WS_EX_TOOLWINDOW,
            f"the board {same[0]} is no tool window (extended style {same[0].exstyle:#x})",
        )
    with_button = [w for w in shown if w.taskbar_button]
    check(not with_button, f"the program's windows {with_button} would have a taskbar button")


def screen_shows_exactly_the_boards(game):
    boards = {name: game.window(name) for name, _ in BOARDS}
    shot = game.wait_stable()
    game.screenshot("boards.png")
    # Under Wine the boards stand in front of the taskbar; the native program's stand behind it,
    # as on Windows, where their two lowest rows lie under the taskbar.
    bottom = game.ground_y if harness.native_program() else shot.height
    expected = {}
    for name, picture_file in BOARDS:
        board = boards[name]
        for (x, y), colour in game.picture(picture_file).opaque_pixels().items():
            if 0 <= board.x + x < shot.width and 0 <= board.y + y < bottom:
                expected[(board.x + x, board.y + y)] = colour
    # The bubble beside the boards is another test's business.
    others = game.find_windows("FrmMbox")

    wrong = [(p, shot.pixel(*p), c) for p, c in sorted(expected.items()) if shot.pixel(*p) != c]
    stray = sorted(
        p
        for p in shot.changed_pixels(game.baseline)
        if p not in expected and not any(w.contains(*p) for w in others)
    )
    check(
        not wrong,
        f"{len(wrong)} of the boards' {len(expected)} opaque pixels do not show their picture, "
        f"first (position, shown, picture): {wrong[:5]}",
    )
    check(
        not stray,
        f"{len(stray)} pixels outside the boards' shapes changed, first: {stray[:10]}",
    )


def shapes_are_the_region_tables(game):
    """The native program's windows hold their regions as shapes, less what lies at or below
    the ground line: the boards' two bottom rows, which the taskbar covers on Windows."""
    for name, picture_file in BOARDS:
        board = game.window(name)
        above_ground = [
            (x, y)
            for x, y in game.picture(picture_file).opaque_pixels()
            if board.y + y < game.ground_y
        ]
        wanted = shapes.banded_rectangles(above_ground)
        held = shapes.bounding_rectangles(game.display.name, board.id)
        check(
            held == wanted,
            f"the X server holds the shape of the {name} as {len(held)} rectangles {held[:4]}..., "
            f"not the {len(wanted)} of its region {wanted[:4]}...",
        )


def game_keeps_running(game):
    game.window("FrmDisp")
    check(game.running(), "the program ended by itself")


if __name__ == "__main__":
    harness.main(
        [
            boards_stand_on_the_taskbar,
            boards_have_no_taskbar_button,
            screen_shows_exactly_the_boards,
            # The native program's own windows hold its shapes; Wine's are Wine's business.
            *([shapes_are_the_region_tables] if harness.native_program() else []),
            game_keeps_running,
        ]
    )
