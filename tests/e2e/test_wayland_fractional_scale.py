"""On an output of a fractional scale (1.25, 1.5, 1.75) the program plays as the X11 program
does at that scale times 96 dpi: at that dpi, in the output's own pixels, which no compositor
resamples. The run-up board shows its picture pixel for pixel standing on the panel's edge and
nothing of the game shows over the panel; the bubble is its size at that dpi, the frame of its
text box lines of pure black one pixel wide, its gauge pure red; the menu opens at the pointer
with its outline as sharp, its first item lit under the pointer and the high scores' list as
sharp beside it; the version dialog from its keys is drawn as sharp; a press on the text
starts an attempt; every buffer of the game's surfaces is the output's pixels of its viewport,
drawn at buffer scale 1. Where the compositor offers no fractional scales (sway 1.7) the program draws
at the next whole-number scale, as before: these run on Debian 13's sway."""

import harness
from harness import check, log, wait_for
from test_wayland_menu import DIALOG_TITLE, EDGE, lit_rows, menu_boxes
from wayland_screen import box
from test_wayland_scale import bubble_rect, panel_changes, runup_board_misdrawn
from wayland_protocol import ProtocolLog

SCALES = (1.25, 1.5, 1.75)
GAME_SURFACES = 3  # the two boards and the bubble


BLACK, RED = (0, 0, 0), (255, 0, 0)
DIALOG_LINE_WIDTH = 2  # the dialog's black line above its last text, in the program's pixels


def runs(pixels, colour, least):
    """The starts of the runs of at least `least` pixels of the colour in a line of pixels."""
    found, length = [], 0
    for i, p in enumerate(pixels + [None]):
        if p == colour:
            length += 1
            continue
        if length >= least:
            found.append(i - length)
        length = 0
    return found


def frame_lines(shot, rect):
    """The text box's frame in the bubble, as lines of its pure black at least 20 pixels long:
    (the columns of its upright lines, the rows of its flat ones). Shrinking or stretching a
    picture blurs a line one pixel wide into grey, or widens it."""
    left, top, right, bottom = rect
    columns = [x for x in range(left, right)
               if runs([shot.pixel(x, y) for y in range(top, bottom)], BLACK, 20)]
    rows = [y for y in range(top, bottom)
            if runs([shot.pixel(x, y) for x in range(left, right)], BLACK, 20)]
    return columns, rows


def one_pixel_wide(lines):
    return all(b - a > 1 for a, b in zip(lines, lines[1:]))


def drawn_in_output_pixels(game, scale):
    """Every picture committed to a game surface: buffer scale 1, a viewport's size, and the
    output's pixels of that size (up to the rounding of its two ends)."""
    log_ = ProtocolLog.read(game)
    surfaces = [s for s in log_.surfaces("layer") if s.namespace == "pktn" and s.shown]
    check(len(surfaces) >= GAME_SURFACES, f"the program's log shows {len(surfaces)} game "
          f"surfaces with pictures, not {GAME_SURFACES}")
    wrong = {}
    for s in surfaces:
        for buffer_scale, width, height, size in s.shown:
            if (buffer_scale != 1 or size is None or abs(width - size[0] * scale) > 1
                    or abs(height - size[1] * scale) > 1):
                wrong.setdefault(s.id, []).append((buffer_scale, width, height, size))
    check(not wrong, "game surfaces got buffers not in the output's pixels (surface: [(buffer "
          f"scale, width, height, viewport's size)]): {wrong}")


def menu_sharp_at_the_pointer(game, scale, at):
    """A right-click on the bubble's text opens the menu with its corner at the pointer, its
    outline lines of one grey one pixel wide; resting on its first item lights that item."""
    game.move(*at)
    before = game.wait_stable()
    game.display.press(3)
    game.display.release(3)
    menu = wait_for(lambda: menu_boxes(game, game.screenshot(), before), 20,
                    what="the menu to show with sharp edges")[0]
    game.screenshot(f"wayland-fractional-{scale}-menu.png")
    log(f"scale {scale}: menu {menu}, pointer at {at}")
    check(abs(menu[0] - at[0]) <= 1, f"the menu's left edge is at x={menu[0]}, not at the "
          f"pointer's x={at[0]}")
    # Resting on the high scores' title lights it and opens their list beside the menu, as
    # sharp.
    game.move(menu[0] + 30, menu[1] + 8)
    wait_for(lambda: lit_rows(game.screenshot(), before, menu), 20,
             what="the pointer on the menu's first item to light it")
    def the_list():
        shot = game.screenshot()
        beside = [p for p in shot.changed_pixels(before) if p[0] >= menu[2]]
        if len(beside) < 400:
            return None
        left, top, right, bottom = box(beside)
        edges = [x for x in range(left, right)
                 if runs([shot.pixel(x, y) for y in range(top, bottom)], EDGE, 20)]
        return (left, top, right, bottom), edges

    listed, edges = wait_for(the_list, 20, what="the high scores' list to open beside the menu")
    game.screenshot(f"wayland-fractional-{scale}-list.png")
    log(f"scale {scale}: the list {listed} beside the menu, its outline at x={edges}")
    check(edges and edges[-1] == listed[2] - 1 and one_pixel_wide(edges),
          f"the list {listed} shows no sharp right edge one pixel wide: grey runs at x={edges}")
    game.key(None, "Escape Escape")
    wait_for(lambda: not menu_boxes(game, game.screenshot(), before), 20,
             what="Escape to close the menu")


def dialog_sharp(game, scale, at):
    """バージョン情報 from the menu's keys opens the version dialog drawn at that dpi, the line
    above its last text pure black and as high as it is drawn; Return closes it."""
    game.move(*at)
    before = game.wait_stable()
    game.display.press(3)
    game.display.release(3)
    wait_for(lambda: menu_boxes(game, game.screenshot(), before), 20, what="the menu to show")
    game.move(20, 20)
    game.key(None, "Down Down Return")
    dialog = wait_for(lambda: game.display.windows_titled(DIALOG_TITLE), 20,
                      what=f"a window titled {DIALOG_TITLE}")[0]
    shot = game.wait_stable()
    game.screenshot(f"wayland-fractional-{scale}-dialog.png")
    r = dialog["rect"]  # logical, on the one output
    rect = (round(r["x"] * scale), round(r["y"] * scale), round((r["x"] + r["width"]) * scale),
            round((r["y"] + r["height"]) * scale))
    lines = [y for y in range(rect[1], rect[3])
             if runs([shot.pixel(x, y) for x in range(rect[0], rect[2])], BLACK, 200)]
    log(f"scale {scale}: the dialog {rect}, long black lines at y={lines}")
    wanted = DIALOG_LINE_WIDTH * game.scale
    check(len(lines) == wanted and lines[-1] - lines[0] == wanted - 1,
          f"the dialog {rect} shows no sharp line {wanted} pixels high across it: long black "
          f"runs at y={lines}")
    game.key(None, "Return")
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="Return to close the dialog")


def case(scale):
    def run():
        with harness.own_game(f"wayland-fractional-{scale}", scale=scale, panel_layer="bottom",
                              protocol_log=True) as game:
            shot = game.wait_stable()
            game.screenshot(f"wayland-fractional-{scale}.png")
            wrong = runup_board_misdrawn(game, shot)
            check(not wrong, f"{len(wrong)} pixels of the run-up board's place do not show its "
                  f"picture pixel for pixel, first (position, shown, wanted): {wrong[:5]}")
            over = panel_changes(game, shot)
            check(not over, f"{len(over)} pixels of the panel changed, first: {over[:5]}")
            rect = left, top, right, bottom = bubble_rect(game, shot)
            size = game.window_sizes["FrmMbox"]
            check((right - left, bottom - top) == size, f"the bubble shows as "
                  f"{right - left}x{bottom - top}, not {size}, its size at {game.dpi} dpi")
            colours = {shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)}
            columns, rows = frame_lines(shot, rect)
            red = sum(1 for y in range(top, bottom) for x in range(left, right)
                      if shot.pixel(x, y) == RED)
            log(f"scale {scale}: bubble {rect}, {len(colours)} colours, frame lines at x="
                f"{columns} and y={rows}, {red} pixels of the gauge's red")
            check(len(columns) >= 2 and len(rows) >= 2 and one_pixel_wide(columns)
                  and one_pixel_wide(rows), f"the text box's frame shows no sharp lines one "
                  f"pixel wide: black runs at x={columns} and y={rows}")
            check(red >= 10, f"the gauge's pure red shows in {red} pixels only")
            drawn_in_output_pixels(game, scale)
            menu_sharp_at_the_pointer(game, scale, (columns[0] + 10, rows[0] + 8))
            dialog_sharp(game, scale, (columns[0] + 10, rows[0] + 8))
            # The pointer lands where it is on the output's pixels: a press on the bubble's
            # text starts an attempt, its text and gauge changing.
            def bubble(shot):
                return [shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]

            game.move(columns[0] + 10, rows[0] + 8)  # in the text box, away from the prompt
            before = bubble(game.wait_stable())
            game.display.press()
            game.display.release()
            wait_for(lambda: bubble(game.screenshot()) != before, 20,
                     what="a press on the bubble's text to start an attempt")

    return f"the game at scale {scale}", run


if __name__ == "__main__":
    harness.main_without_game([case(scale) for scale in SCALES])
