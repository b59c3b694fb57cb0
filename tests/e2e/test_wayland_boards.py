"""On a Wayland desktop the boards stand on the panel's top edge, cut exactly to their pictures
above the ground line and showing nothing at or below it, over the panel or anywhere else; a
press beside a board's shape reaches the window below it, a press on the board does not; while
the gauge swings no pixel of the jumper shows; with the panel moved to the top the boards stand
on the screen's bottom edge."""

import harness
import play
from harness import check, log, wait_for
from wayland_display import SCREEN
from wayland_screen import BOARD_ROWS, boards_screen, box, bubble_box, landing_board_left

BUBBLE_SIZE = harness.WINDOW_SIZES["FrmMbox"]


def boards_show_exactly_their_pictures_above_the_panel(game):
    shot = game.wait_stable()
    game.screenshot("wayland-boards.png")
    shown = boards_screen(game, shot)
    wrong = [(p, shot.pixel(*p), c) for p, c in sorted(shown.items()) if shot.pixel(*p) not in c]
    check(not wrong, f"{len(wrong)} of the boards' {len(shown)} pixels above the ground line do "
          f"not show their picture, first (position, shown, picture): {wrong[:5]}")
    changed = shot.changed_pixels(game.baseline)
    over_panel = sorted(p for p in changed if p[1] >= game.ground_y)
    check(not over_panel, f"{len(over_panel)} pixels at or below the ground line "
          f"y={game.ground_y} changed, first: {over_panel[:10]}")
    # The bubble stands above the boards; nothing else of the game shows.
    above = {p for p in changed if p not in shown and p[1] < game.ground_y - BOARD_ROWS}
    check(above, "the bubble shows nowhere above the boards")
    left, top, right, bottom = box(above)
    check((right - left, bottom - top) == BUBBLE_SIZE,
          f"the bubble shows as {right - left}x{bottom - top}, not {BUBBLE_SIZE}")
    stray = sorted(p for p in changed if p not in shown and not (
        left <= p[0] < right and top <= p[1] < bottom))
    check(not stray, f"{len(stray)} pixels outside the boards and the bubble changed: {stray[:10]}")


def a_press_beside_a_board_reaches_the_window_below(game):
    game.wait_stable()
    row = game.ground_y - 1  # the run-up board's row 13: its picture begins at x=150
    presses = game.display.presses
    for x, reaches in ((10, True), (149, True), (150, False), (200, False)):
        before = len(presses)
        game.click(x, row)
        got = presses[before:]
        log(f"press at ({x}, {row}): the window below got {got}")
        if reaches:
            check(got == [(x, row, 1)], f"a press at ({x}, {row}) beside the board reached the "
                  f"window below as {got}")
        else:
            check(not got, f"a press at ({x}, {row}) on the board went through it: {got}")


def no_jumper_shows_while_the_gauge_swings(game):
    left, top, right, bottom = bubble_box(game, game.wait_stable())
    # Label1, the bubble's text, starts the gauge. The compositor draws the pointer on the
    # screen: it rests there before the screen is taken to compare with.
    game.move((left + right) // 2, top + 12)
    before = game.wait_stable()
    game.display.press()
    game.display.release()
    frames = []
    for _ in range(8):
        frames.append(game.screenshot())
    game.screenshot("wayland-gauge.png")
    # The landing board takes a new place as the attempt begins: beside the bubble only the
    # boards may show, and at or below the ground line nothing, the jumper waiting there.
    for number, shot in enumerate(frames):
        boards = boards_screen(game, shot)
        stray = sorted(
            p for p in shot.changed_pixels(before)
            if not (left <= p[0] < right and top <= p[1] < bottom)
            and shot.pixel(*p) not in boards.get(p, {game.baseline.pixel(*p)})
        )
        check(not stray, f"in screenshot {number} {len(stray)} pixels outside the bubble and "
              f"the boards changed while the gauge swung, first: {stray[:10]}")
    inside = set()
    for shot in frames:
        inside |= shot.changed_pixels(before)
    check(inside, "the gauge never moved after the press on the bubble")


def boards_follow_the_panel_to_the_top(game):
    if not game.display.layer_area_follows_panel:
        # The panel is no layer surface (plasmashell's on KWin): the program finds the new
        # usable area as the next attempt begins. The gauge still swings, the jumper out of
        # sight: a press on the text stops it, the attempt ends with the "Click!" prompt back,
        # the panel moves, and a press on the text begins the next attempt.
        swinging = game.screenshot()
        left, top, right, _ = bubble_box(game, swinging)
        x0, y0, x1, y1 = play.bubble_parts(game.drawn_dpi)[1]
        prompt_box = (left + x0, top + y0, left + x1, top + y1)

        def prompt(shot):
            return game.pixels.crop(shot, prompt_box)

        shown = prompt(swinging)
        game.click((left + right) // 2, top + 12)
        wait_for(lambda: prompt(game.screenshot()) != shown, 20,
                 what='the "Click!" prompt to go as the gauge stops')
        wait_for(lambda: prompt(game.wait_stable()) == shown, 60,
                 what='the attempt to end with the "Click!" prompt back')
        game.display.move_panel("top")
        game.display.ground_y = SCREEN[1]
        game.click((left + right) // 2, top + 12)
    else:
        game.display.move_panel("top")
        game.display.ground_y = SCREEN[1]
    shot = wait_for(lambda: (lambda s: s if landing_board_left(game, s) is not None else None)(
        game.screenshot()), 20, what="the landing board on the screen's bottom edge")
    game.screenshot("wayland-panel-at-top.png")
    shown = boards_screen(game, shot)
    wrong = [(p, shot.pixel(*p), c) for p, c in sorted(shown.items()) if shot.pixel(*p) not in c]
    check(not wrong, f"with the panel at the top {len(wrong)} of the boards' {len(shown)} pixels "
          f"do not show on the screen's bottom edge, first: {wrong[:5]}")
    panel = [(x, y) for y in range(game.display.panel_height) for x in range(SCREEN[0])
             if shot.pixel(x, y) != game.display.panel_colour]
    check(not panel, f"{len(panel)} pixels of the panel at the top show something else")


def game_keeps_running(game):
    check(game.running(), f"the program ended by itself ({game.process.returncode})")


if __name__ == "__main__":
    harness.main(
        [
            boards_show_exactly_their_pictures_above_the_panel,
            a_press_beside_a_board_reaches_the_window_below,
            no_jumper_shows_while_the_gauge_swings,
            boards_follow_the_panel_to_the_top,
            game_keeps_running,
        ],
        # Below the game, the panel hides nothing of it: the game's own cut must.
        panel_layer="bottom",
    )
