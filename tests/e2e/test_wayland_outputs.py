"""On a desktop of two outputs of different scales, each with waybar's panel, the game plays on
one: the output the compositor chose for it (sway: the focused one). There the boards stand
exactly on that output's panel edge, drawn at its scale (pixel-doubled on the output of scale 2
only), the bubble with its text on its pixel grid, and an attempt is played to its points; the
other output shows nothing of the game, neither panel anything of it. Every surface of the game
is bound to that output and drawn at its scale; the popup menu and the version dialog open
there, drawn at its scale too."""

import harness
import play
from harness import check, log, wait_for
from test_wayland_scale import (
    bubble_pixel_doubled, game_surfaces_drawn_at, panel_changes, runup_board_misdrawn,
)
from test_wayland_menu import DIALOG_TITLE
from wayland_protocol import ProtocolLog, misscaled_attaches

# The outputs' scales from the left, and the output focused as the game starts.
DESKTOPS = [
    ((1, 2), "HEADLESS-2"),
    ((2, 1), "HEADLESS-2"),
    ((2, 1), "HEADLESS-1"),
]


def game_output(game, focus):
    """The one output whose screen shows the run-up board at the ground line; the others must
    show their desktop unchanged."""
    shown, untouched = [], []
    for name in game.display.names:
        game.use_output(name)
        shot = game.wait_stable()
        if not runup_board_misdrawn(game, shot):
            shown.append(name)
        elif shot.data == game.baseline.data:
            untouched.append(name)
        scales = "-".join(map(str, game.display.scales))
        game.screenshot(f"wayland-outputs-{scales}-{focus}-focused-{name}.png")
    check(len(shown) == 1 and len(untouched) == len(game.display.names) - 1,
          f"the run-up board stands exactly on {shown}, the desktop is unchanged on {untouched}")
    game.use_output(shown[0])
    return shown[0]


def panels_untouched(game):
    for name in game.display.names:
        game.use_output(name)
        over = panel_changes(game, game.screenshot())
        check(not over, f"{len(over)} pixels of {name}'s panel changed, first: {over[:5]}")


def drawn_on(game, role, output, scale, what):
    """The program's surfaces of a role that have pictures stand on `output` alone, each picture
    drawn at `scale`; waits until one has shown."""
    def shown():
        return [s for s in ProtocolLog.read(game).surfaces(role) if s.attaches and s.entered]

    surfaces = wait_for(shown, 20, what=f"{what} drawn on its output")
    elsewhere = {s.id: s.entered for s in surfaces if s.entered != {output}}
    check(not elsewhere, f"{what} stands on other outputs than the game's {output}: {elsewhere}")
    wrong = {s.id: misscaled_attaches(s, scale) for s in surfaces if misscaled_attaches(s, scale)}
    check(not wrong, f"{what}'s buffers are not of scale {scale}: {wrong}")


def open_dialog_drawn_at(game, bubble, output, scale):
    """The popup menu opened on the bubble, and the version dialog opened from it, stand on the
    game's output drawn at its scale; returns the screen before the menu opened and sway's node
    of the dialog, left open."""
    x, y = bubble.press_at
    game.move(*game.pixels.centre(bubble.window.x + x, bubble.window.y + y))
    before = game.wait_stable()  # the compositor draws the pointer where it rests
    game.display.press(3)
    game.display.release(3)
    drawn_on(game, "popup", output, scale, "the popup menu")
    # Down lights the high scores, Down again バージョン情報 past the separator.
    game.key(None, "Down Down Return")
    dialogs = wait_for(lambda: game.display.windows_titled(DIALOG_TITLE), 20,
                       what=f"a window titled {DIALOG_TITLE}")
    check(len(dialogs) == 1, f"{len(dialogs)} windows are titled {DIALOG_TITLE}")
    drawn_on(game, "toplevel", output, scale, "the version dialog")
    return before, dialogs[0]


def game_output_id(game):
    """The one output the game's layer surfaces are bound to, as the program's log names it."""
    bound = {s.output for s in ProtocolLog.read(game).surfaces("layer") if s.namespace == "pktn"}
    check(len(bound) == 1 and None not in bound,
          f"the game's surfaces are bound to the outputs {bound}, not to one")
    return bound.pop()


def menu_and_dialog_drawn_at(game, bubble, output, scale):
    """open_dialog_drawn_at; then Return closes the dialog, and the game waits as before."""
    before, _ = open_dialog_drawn_at(game, bubble, output, scale)
    game.key(None, "Return")
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="Return to close the dialog")
    wait_for(lambda: game.screenshot().data == before.data or None, 20,
             what="the screen as it was before the menu opened")


def plays_on_the_output_it_was_given(scales, focus):
    with harness.own_game(f"test_wayland_outputs-{scales}-{focus}", outputs=scales, focus=focus,
                          panel_layer="bottom", protocol_log=True) as game:
        name = game_output(game, focus)
        scale = game.scale
        log(f"outputs of scales {scales}, {focus} focused: the game stands on {name}, scale {scale}")
        check(name == focus, f"the game stands on {name}, not on {focus}, which sway chose")
        bubble_pixel_doubled(game, game.wait_stable())
        log_now = ProtocolLog.read(game)
        output = game_output_id(game)
        check(log_now.output_scales.get(output) == scale,
              f"the game's surfaces are bound to an output of scale "
              f"{log_now.output_scales.get(output)}, not to {name} of scale {scale}")
        game_surfaces_drawn_at(game, output, scale)
        panels_untouched(game)
        game.use_output(name)
        bubble = play.Bubble(game)
        menu_and_dialog_drawn_at(game, bubble, output, scale)
        attempt = play.play_attempt(game, bubble, jumper_in_sight=False)
        expected = play.check_end_on_screen(game, "the attempt", attempt)
        log(f"gauge {attempt.gauge}, landing board at x={attempt.board.x}: {expected.points} points")
        check(attempt.end_text != attempt.running_text, "the attempt ended with no points shown")
        game_surfaces_drawn_at(game, output, scale)
        panels_untouched(game)
        check(game.running(), f"the program ended by itself ({game.process.returncode})")


if __name__ == "__main__":
    harness.main_without_game([
        (f"outputs of scales {scales}, {focus} focused",
         lambda scales=scales, focus=focus: plays_on_the_output_it_was_given(scales, focus))
        for scales, focus in DESKTOPS
    ])
