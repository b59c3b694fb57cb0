"""On an output of scale 2 the game's pictures and texts are pixel-doubled, never blurred: each
pixel of the run-up board shows as a square of four of its colour, and each pixel outside its
shape as the desktop's, up to the panel's edge; the bubble, its text with it, stands on the
output's pixel grid in squares of four of one colour; the panel stays clear of the game. The
compositor here would show a buffer of scale 1 the same way, repeating its pixels, where
another compositor blurs it: every buffer the program gives its surfaces is of the output's
scale, twice the size of the surface."""

import harness
from harness import check
from wayland_protocol import ProtocolLog, misscaled_attaches
from wayland_screen import BOARD_ROWS, RUNUP, box

GAME_SURFACES = 3  # the two boards and the bubble

SCALE = 2
LANDING_FROM = 180  # where the landing board may begin to overlap the run-up board
BUBBLE = harness.WINDOW_SIZES["FrmMbox"]


def runup_board_misdrawn(game, shot, left=0):
    """The pixels of the run-up board's place, its left edge at the output's pixel `left`, that
    do not show its picture pixel for pixel at the game's scale: (position, shown, wanted)."""
    picture = game.picture(RUNUP)
    scale = game.scale
    check(game.ground_y % scale == 0, f"the panel's edge y={game.ground_y} is not on the grid")
    ground = game.ground_y // scale
    top = ground + 2 - picture.height
    wrong = []
    for y in range(picture.height):
        if top + y >= ground:
            break
        for x in range(LANDING_FROM):
            opaque = picture.pixel(x, y) != picture.key
            for dy in range(scale):
                for dx in range(scale):
                    at = (left + x * scale + dx, (top + y) * scale + dy)
                    wanted = picture.pixel(x, y) if opaque else game.baseline.pixel(*at)
                    if shot.pixel(*at) != wanted:
                        wrong.append((at, shot.pixel(*at), wanted))
    return wrong


def unsquared_blocks(shot, rect, scale):
    """The scale x scale squares of a rectangle of the screen, from its top-left corner, that
    are not all of one colour."""
    left, top, right, bottom = rect
    return [
        (x, y) for y in range(top, bottom, scale) for x in range(left, right, scale)
        if len({shot.pixel(x + dx, y + dy) for dx in range(scale) for dy in range(scale)}) > 1
    ]


def panel_changes(game, shot):
    return [(x, y) for y in range(game.ground_y, shot.height) for x in range(shot.width)
            if shot.pixel(x, y) != game.baseline.pixel(x, y)]


def bubble_rect(game, shot):
    """What changed from the desktop above the boards' rows: the bubble, the jumper hidden."""
    above = {p for p in shot.changed_pixels(game.baseline)
             if p[1] < game.ground_y - BOARD_ROWS * game.scale}
    check(above, "the bubble shows nowhere above the boards")
    return box(above)


def bubble_pixel_doubled(game, shot):
    """The bubble stands on the grid of the game's pixels, at its size times the scale, each of
    its pixels, the text's among them, a square of one colour; its text shows some ink."""
    left, top, right, bottom = rect = bubble_rect(game, shot)
    s = game.scale
    check((right - left, bottom - top) == (BUBBLE[0] * s, BUBBLE[1] * s),
          f"the bubble shows as {right - left}x{bottom - top}, not {BUBBLE} times {s}")
    check(left % s == 0 and top % s == 0, f"the bubble's corner ({left}, {top}) is off the grid")
    colours = {shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)}
    check(len(colours) >= 3, f"the bubble shows no text: only the colours {colours}")
    blurred = unsquared_blocks(shot, rect, s)
    check(not blurred, f"{len(blurred)} of the bubble's pixels show blurred, not as squares of "
          f"{s} x {s} of one colour, first: {blurred[:5]}")


def the_run_up_board_is_pixel_doubled(game):
    shot = game.wait_stable()
    game.screenshot("wayland-scale-2.png")
    wrong = runup_board_misdrawn(game, shot)
    check(not wrong, f"{len(wrong)} pixels of the run-up board's place do not show its picture "
          f"pixel-doubled, first (position, shown, wanted): {wrong[:5]}")
    over = panel_changes(game, shot)
    check(not over, f"{len(over)} pixels of the panel changed, first: {over[:5]}")


def the_bubble_and_its_text_are_pixel_doubled(game):
    bubble_pixel_doubled(game, game.wait_stable())


def game_surfaces_drawn_at(game, output, scale):
    """The game's layer surfaces stand on `output` (an id of the program's log, None for any),
    every buffer of theirs drawn at `scale`; returns the log."""
    log = ProtocolLog.read(game)
    surfaces = [s for s in log.surfaces("layer") if s.namespace == "pktn"]
    check(len(surfaces) >= GAME_SURFACES and all(s.attaches for s in surfaces),
          f"the program's log shows {len(surfaces)} game surfaces with pictures, not "
          f"{GAME_SURFACES}: is it run with WAYLAND_DEBUG?")
    wrong = {s.id: misscaled_attaches(s, scale) for s in surfaces if misscaled_attaches(s, scale)}
    check(not wrong, f"game surfaces got buffers not drawn at scale {scale} "
          f"(surface: [(scale, width, height)]): {wrong}")
    if output is not None:
        elsewhere = {s.id: s.output for s in surfaces if s.output != output}
        check(not elsewhere, f"game surfaces are bound to outputs other than {output}: {elsewhere}")
    return log


def every_game_surface_is_drawn_at_the_outputs_scale(game):
    game_surfaces_drawn_at(game, None, SCALE)


if __name__ == "__main__":
    harness.main(
        [
            the_run_up_board_is_pixel_doubled,
            the_bubble_and_its_text_are_pixel_doubled,
            every_game_surface_is_drawn_at_the_outputs_scale,
        ],
        panel_layer="bottom", scale=SCALE, protocol_log=True,
    )
