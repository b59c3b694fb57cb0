"""On an output of scale 2 the game's pictures are pixel-doubled, never blurred: each pixel of
the run-up board shows as a square of four of its colour, and each pixel outside its shape as
the desktop's, up to the panel's edge; the panel stays clear of the game."""

import harness
from harness import check
from wayland_screen import RUNUP

SCALE = 2
LANDING_FROM = 180  # where the landing board may begin to overlap the run-up board


def the_run_up_board_is_pixel_doubled(game):
    shot = game.wait_stable()
    game.screenshot("wayland-scale-2.png")
    picture = game.picture(RUNUP)
    check(game.ground_y % SCALE == 0, f"the panel's edge y={game.ground_y} is not on the grid")
    ground = game.ground_y // SCALE
    top = ground + 2 - picture.height
    wrong = []
    for y in range(picture.height):
        if top + y >= ground:
            break
        for x in range(LANDING_FROM):
            opaque = picture.pixel(x, y) != picture.key
            for dy in range(SCALE):
                for dx in range(SCALE):
                    at = (x * SCALE + dx, (top + y) * SCALE + dy)
                    wanted = picture.pixel(x, y) if opaque else game.baseline.pixel(*at)
                    if shot.pixel(*at) != wanted:
                        wrong.append((at, shot.pixel(*at), wanted))
    check(not wrong, f"{len(wrong)} pixels of the run-up board's place do not show its picture "
          f"pixel-doubled, first (position, shown, wanted): {wrong[:5]}")
    over = [(x, y) for y in range(game.ground_y, shot.height) for x in range(shot.width)
            if shot.pixel(x, y) != game.baseline.pixel(x, y)]
    check(not over, f"{len(over)} pixels of the panel changed, first: {over[:5]}")


if __name__ == "__main__":
    harness.main([the_run_up_board_is_pixel_doubled], panel_layer="bottom", scale=SCALE)
