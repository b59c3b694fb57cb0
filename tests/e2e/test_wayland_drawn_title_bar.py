"""On a Wayland compositor that draws no title bars (here sway, its decoration manager hidden
from the program by the project's filter of its globals), the version dialog has the program's
own: a strip of the caption's colour above the dialog with its title, "バージョン情報", drawn as
the program draws texts, and a close box at its right end; a drag on the strip moves the dialog,
a click on the close box closes it, Return closes it, and the game goes on. On an output of
scale 2 the bar is drawn at the dialog's scale, twice its rows and columns in the buffer, and
shows there in the caption's colour over twice its height."""

import harness
import play
from harness import check, log, wait_for
from test_wayland_menu import DIALOG_TITLE, open_version_dialog
from wayland_screen import bubble_box
from wayland_protocol import ProtocolLog
from wayland_texts import find_text, text_pictures
from wayland_wire import check_hidden_globals

HIDDEN = ["zxdg_decoration_manager_v1"]
CAPTION = (0x0A, 0x24, 0x6A)
CAPTION_TEXT = (0xFF, 0xFF, 0xFF)
BUTTON_FACE = (0xF0, 0xF0, 0xF0)
TITLE_BAR_HEIGHT = 19
CLOSE_BOX = (16, 14)  # at the bar's right end, 2 pixels in


def open_dialog(game):
    return open_version_dialog(game)[1]


def window_place(dialog):
    """The left, top and width of the window's own surfaces (below the compositor's title bar,
    where it draws one too)."""
    rect, inside = dialog["rect"], dialog["window_rect"]
    return rect["x"] + inside["x"], rect["y"] + inside["y"], inside["width"]


def title_bar(game):
    """The screen and the bar's box on it, once it shows there: the window's top rows."""

    def shown():
        x, y, width = window_place(game.display.windows_titled(DIALOG_TITLE)[0])
        shot = game.screenshot()
        row = [shot.pixel(x + dx, y + 1) for dx in range(width)]
        shows = row.count(CAPTION) > width // 2
        return (shot, (x, y, x + width, y + TITLE_BAR_HEIGHT)) if shows else None

    return wait_for(shown, 20, what="the dialog's title bar")


def close_box(bar):
    left, top, right, bottom = bar
    box_top = top + (TITLE_BAR_HEIGHT - CLOSE_BOX[1]) // 2
    return right - 2 - CLOSE_BOX[0], box_top, right - 2, box_top + CLOSE_BOX[1]


def the_dialog_shows_its_title_bar_with_its_title_and_close_box(game):
    dialog = open_dialog(game)
    log(f"the dialog: {dialog['type']} {dialog['rect']}, border {dialog.get('border')}")
    shot, bar = title_bar(game)
    game.screenshot("wayland-drawn-title-bar.png")
    title, = text_pictures(game, [DIALOG_TITLE], CAPTION_TEXT, CAPTION, bold=True)
    left, top, right, bottom = bar
    found = find_text(shot, title, (left, top, left + 40 + title[0], bottom))
    check(found is not None, f"the title {DIALOG_TITLE} is not drawn at the left of the bar {bar}")
    log(f"the title at {found}")
    box = close_box(bar)
    face = sum(shot.pixel(x, y) == BUTTON_FACE for x in range(box[0], box[2])
               for y in range(box[1], box[3]))
    black = sum(shot.pixel(x, y) == (0, 0, 0) for x in range(box[0] + 3, box[2] - 3)
                for y in range(box[1] + 3, box[3] - 3))
    check(face > 60 and black > 10, f"no close box at {box}: {face} pixels of its face, "
          f"{black} of its cross")
    # Nothing of the title reaches the close box, and the bar is all the caption's colour
    # between them.
    gap = [shot.pixel(x, top + 2) for x in range(found[0] + title[0], box[0] - 1)]
    check(set(gap) == {CAPTION}, f"the bar between the title and the close box shows {set(gap)}")


def a_drag_on_the_title_bar_moves_the_dialog(game):
    def place():
        return window_place(game.display.windows_titled(DIALOG_TITLE)[0])[:2]

    def moved_from(old):
        return lambda: (lambda now: now if now != old else None)(place())

    first = place()
    start = (first[0] + 40, first[1] + 8)
    game.move(*start)
    game.display.press()
    try:
        # The compositor moves the window once the program has asked it to: the pointer goes
        # on moving a step at a time until the window follows.
        at = list(start)

        def step_and_look():
            at[0], at[1] = at[0] - 1, at[1] - 1
            game.move(*at)
            return moved_from(first)()

        held = wait_for(step_and_look, 20, what="the dialog to move with the drag")
        # Still held: the window follows the pointer exactly.
        game.move(at[0] - 20, at[1] - 10)
        followed = wait_for(moved_from(held), 20, what="the dialog to follow the pointer")
    finally:
        game.display.release()
    log(f"the dialog moved from {first} to {held}, then to {followed}")
    check((followed[0] - held[0], followed[1] - held[1]) == (-20, -10),
          f"the dialog moved by {followed[0] - held[0], followed[1] - held[1]} as the pointer "
          f"moved by (-20, -10)")
    # Let go, the drag is over: the pointer moves alone.
    game.move(start[0] + 100, start[1] + 100)
    game.wait_stable()
    check(place() == followed, f"the dialog moved to {place()} after the button was let go")
    check(game.running(), "the program ended")


def a_click_on_the_close_box_closes_the_dialog(game):
    shot, bar = title_bar(game)
    left, top, right, bottom = close_box(bar)
    game.click((left + right) // 2, (top + bottom) // 2)
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="the close box to close the dialog")
    # The pointer rests where the bubble is not looked for in screenshots.
    game.move(20, 20)
    check(game.running(), "the program ended when its dialog closed")


def return_closes_the_dialog_and_the_game_goes_on(game):
    open_dialog(game)
    title_bar(game)
    game.key(None, "Return")
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="Return to close the dialog")
    # The game goes on: a press on the bubble's text starts the gauge.
    bubble = bubble_box(game, game.wait_stable())
    game.move((bubble[0] + bubble[2]) // 2, bubble[1] + 12)
    before = game.wait_stable()
    game.display.press()
    game.display.release()
    wait_for(lambda: any(bubble[0] <= p[0] < bubble[2] and bubble[1] <= p[1] < bubble[3]
                         for p in game.screenshot().changed_pixels(before)), 20,
             what="the gauge to swing after the dialog closed")
    check(game.running(), "the program ended")


def the_title_bar_is_drawn_at_the_dialogs_scale(_shared):
    from test_wayland_outputs import drawn_on, game_output_id, open_dialog_drawn_at

    scale = 2
    with harness.own_game("test_wayland_drawn_title_bar-scale-2", scale=scale,
                          hidden_globals=HIDDEN, protocol_log=True) as game:
        bubble = play.Bubble(game)
        output = game_output_id(game)
        _, dialog = open_dialog_drawn_at(game, bubble, output, scale)
        drawn_on(game, "subsurface", output, scale, "the dialog's title bar")
        x, y, width = window_place(dialog)
        bars = [s for s in ProtocolLog.read(game).surfaces("subsurface") if s.attaches]
        sizes = {a for s in bars for a in s.attaches}
        check(sizes == {(scale, width * scale, TITLE_BAR_HEIGHT * scale)},
              f"the title bar's buffers are {sizes}, not one of {width}x{TITLE_BAR_HEIGHT} "
              f"at scale {scale}")
        # Left of the close box, the caption's colour from the bar's top to the dialog's.
        column = (x + width - 2 - CLOSE_BOX[0] - 3) * scale

        def shown():
            shot = game.screenshot()
            rows = [shot.pixel(column, y * scale + dy)
                    for dy in range((TITLE_BAR_HEIGHT + 1) * scale)]
            return rows if set(rows[:TITLE_BAR_HEIGHT * scale]) == {CAPTION} else None

        rows = wait_for(shown, 20, what="the title bar on the screen")
        game.screenshot("wayland-drawn-title-bar-scale-2.png")
        check(CAPTION not in rows[TITLE_BAR_HEIGHT * scale:],
              f"the title bar shows taller than {TITLE_BAR_HEIGHT} rows at scale {scale}")
        game.key(None, "Return")
        wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
                 what="Return to close the dialog")
        check(game.running(), "the program ended")


def the_program_is_told_of_no_decoration_manager(game):
    check_hidden_globals(game, HIDDEN)


CASES = [
    the_dialog_shows_its_title_bar_with_its_title_and_close_box,
    a_drag_on_the_title_bar_moves_the_dialog,
    a_click_on_the_close_box_closes_the_dialog,
    return_closes_the_dialog_and_the_game_goes_on,
]

if __name__ == "__main__":
    harness.main([*CASES, the_program_is_told_of_no_decoration_manager,
                  the_title_bar_is_drawn_at_the_dialogs_scale], hidden_globals=HIDDEN)
