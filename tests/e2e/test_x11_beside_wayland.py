"""Where WAYLAND_DISPLAY names no compositor the game can play on (here: none at all), the
native program plays on the X display as in any X11 session: its boards stand on the taskbar
as X windows of its own."""

import harness
from harness import check


def the_boards_stand_on_the_x_display(game):
    for name in ("FrmDisp", "frmPow"):
        board = game.window(name)
        check(board.bottom == game.ground_y + 2,
              f"the {name} stands at y={board.y}..{board.bottom}, not 2 pixels behind the "
              f"taskbar's top edge y={game.ground_y}")
    check(game.running(), "the program ended")


if __name__ == "__main__":
    harness.main([the_boards_stand_on_the_x_display], wayland_display="pktn-no-compositor")
