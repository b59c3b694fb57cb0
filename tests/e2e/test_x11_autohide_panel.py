"""On a desktop whose panel hides itself (Xfce's, hidden until the pointer reaches the screen's
bottom edge, reserving no strip), the native program stands on the screen's bottom edge, and
the panel that slides out covers the game where it stands, as a taskbar sliding out covers the
game on Windows: while it is out, the boards' shapes end at its top edge and the screen shows
the panel alone in its rows over the boards. Once it has slid back the boards show as before
and the game takes presses: an attempt plays to the end the rules give."""

import harness
import play
import shapes
from harness import check, log, wait_for

BOARDS = (("FrmDisp", "sprite0.bmp"), ("frmPow", "sprite1.bmp"))


def panel_out(game):
    """The panel's window while it stands slid out at the screen's bottom edge, or None."""
    width, height = game.display.size
    for window in game.display.tree():
        if '"xfce4-panel"' in window.wm_class and window.width == width and window.height > 10:
            if window.bottom == height and window.y < height:
                return window
    return None


def shape_bottom(game, window):
    """The screen row below the window's shape; None for an empty one, which shows nothing."""
    held = shapes.bounding_rectangles(game.display.name, window.id)
    return window.y + max(y + h for _, y, _, h in held) if held else None


def board_rows(shot, board, top, bottom):
    """The screen's pixels over the board's columns, rows `top` to `bottom`."""
    return [shot.row(y)[board.x * 3 : board.right * 3] for y in range(top, bottom)]


def the_panel_slid_out_covers_the_game_which_plays_once_it_is_back(game):
    bubble = play.Bubble(game)
    boards = [game.window(name) for name, _ in BOARDS]
    # Colours of the boards' pictures; the panel's rows beside the game show the panel's own.
    pictured = {c for _, picture in BOARDS for c in game.picture(picture).opaque_pixels().values()}
    beside = max(board.right for board in boards) + 8
    hidden = game.wait_stable()
    width, height = game.display.size
    game.move(width // 2, height - 1)
    panel = wait_for(lambda: panel_out(game), what="the panel to slide out at the pointer")
    log(f"the panel slid out to {panel}; the boards stand at {boards}")
    check(
        any(board.bottom > panel.y for board in boards),
        f"the panel slid out to {panel}, over none of the boards {boards}: nothing to show",
    )

    def covered():
        shot = game.screenshot()
        if any((shape_bottom(game, board) or 0) > panel.y for board in boards):
            return None
        for y in range(panel.y, panel.bottom):
            own = {shot.pixel(x, y) for x in range(beside, width)}
            for board in boards:
                for x in range(board.x, board.right):
                    colour = shot.pixel(x, y)
                    if colour in pictured and colour not in own:
                        return None  # a board's pixel over the panel
        return shot

    shot = wait_for(covered, what="the panel slid out to cover the boards")
    shot.save(game.options.shots / "autohide-panel-out.png")
    game.move(width // 2, height // 2)
    wait_for(lambda: panel_out(game) is None, what="the panel to slide back")

    def as_before():
        shot = game.screenshot()
        return all(
            board_rows(shot, board, board.y, board.bottom) == board_rows(hidden, board, board.y, board.bottom)
            for board in boards
        )

    wait_for(as_before, what="the boards to show as before the panel slid out")
    game.screenshot("autohide-panel-back.png")
    attempt = play.play_attempt(game, bubble)
    play.check_end(game, "the attempt after the panel slid back", attempt)


if __name__ == "__main__":
    harness.main([the_panel_slid_out_covers_the_game_which_plays_once_it_is_back])
