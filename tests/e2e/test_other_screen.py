"""The game on a screen of 120 dpi (the prefix's LogPixels) with IceWM's taskbar at the top:
the boards are their pictures' size and stand on the bottom of the screen, the work area's
bottom edge, and a whole attempt plays to the end the rules give on the board the player sees."""

import harness
import play
from harness import check, log

SCREEN_HEIGHT = 768
BOARDS = (("FrmDisp", "sprite0.bmp", 300), ("frmPow", "sprite1.bmp", 150))


def boards_stand_on_the_bottom_of_the_screen(game):
    x, y, width, height = game.workarea
    check(y > 0, f"IceWM's work area {game.workarea} does not start below a taskbar at the top")
    check(game.ground_y == SCREEN_HEIGHT, f"the work area ends at y={game.ground_y}, not at the bottom")
    shot = game.wait_stable()
    game.screenshot("other-screen-boards.png")
    for name, picture_file, picture_width in BOARDS:
        board = game.window(name)
        check(
            board.width == picture_width,
            f"{name} is {board.width} pixels wide at {game.dpi} dpi, not its picture's {picture_width}",
        )
        check(
            board.bottom == game.ground_y + 2,
            f"{name}'s bottom edge is at y={board.bottom}, not 2 pixels below the bottom of the "
            f"screen at y={game.ground_y}",
        )
        wrong = [
            (board.x + px, board.y + py)
            for (px, py), colour in game.picture(picture_file).opaque_pixels().items()
            if board.y + py < SCREEN_HEIGHT and shot.pixel(board.x + px, board.y + py) != colour
        ]
        check(not wrong, f"{name} does not show its picture at {wrong[:5]}")


def a_whole_attempt_plays_on_the_board_the_player_sees(game):
    bubble = play.Bubble(game)
    log(f"the bubble at {game.dpi} dpi: {bubble.window}")
    # The jumper waits below the screen, out of sight, until the hop brings it up.
    attempt = play.finish(game, bubble, play.launch(game, bubble, jumper_in_sight=False))
    game.screenshot("other-screen-attempt.png")
    check(attempt.board.width == 150, f"the landing board is {attempt.board.width} pixels wide")
    expected = play.check_end(game, "the attempt", attempt)
    log(f"gauge {attempt.gauge}, board at x={attempt.board.x}: {expected}, jumper {attempt.jumper}")


if __name__ == "__main__":
    harness.main(
        [
            boards_stand_on_the_bottom_of_the_screen,
            a_whole_attempt_plays_on_the_board_the_player_sees,
        ],
        dpi=120,
        taskbar_at_top=True,
    )
