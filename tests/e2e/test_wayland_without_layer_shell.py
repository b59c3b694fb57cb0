"""On a Wayland desktop whose compositor offers no layer surfaces (GNOME's, weston's: here sway
through the project's filter of its globals), with Xwayland there, the program plays as the
X11 program through Xwayland: its windows are X windows of that display, they stand on the
ground line the X display gives (sway's Xwayland publishes no work area: the screen's bottom),
the boards show their pictures, and a press on the bubble starts an attempt."""

import re
import subprocess

import harness
from harness import check, log, wait_for
from wayland_display import SCREEN
from wayland_screen import RUNUP, box
from wayland_wire import check_hidden_globals

HIDDEN = ["zwlr_layer_shell_v1"]


def x_output(game, args):
    return subprocess.run(game.display.as_user(args), env=game.display.x_env, check=True,
                          timeout=60, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True).stdout


def x_game_windows(game):
    """The program's top-level X windows on sway's Xwayland: (width, height) -> (x, y)."""
    found = {}
    for line in x_output(game, ["xwininfo", "-root", "-children"]).splitlines():
        shown = re.search(r'\("PKTN" "PKTN"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
        if shown:
            width, height, x, y = map(int, shown.groups())
            found[(width, height)] = (x, y)
    return found


def x_ground_line(game):
    """The bottom of the X display's work area, or of the screen where none is published."""
    root = x_output(game, ["xprop", "-root", "-notype", "_NET_WORKAREA"])
    area = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", root)
    log(f"the X display's work area: {area.groups() if area else 'none'}")
    return int(area.group(2)) + int(area.group(4)) if area else SCREEN[1]


def the_game_windows_are_x_windows_on_the_x_ground_line(game):
    sizes = {name: game.window_sizes[name] for name in ("FrmDisp", "frmPow", "FrmMbox")}
    windows = wait_for(lambda: (lambda w: w if all(s in w for s in sizes.values()) else None)(
        x_game_windows(game)), 30, what="the program's three windows on Xwayland")
    log(f"the program's X windows: {windows}")
    ground = x_ground_line(game)
    for name in ("FrmDisp", "frmPow"):
        width, height = sizes[name]
        x, y = windows[(width, height)]
        # A board's last two rows stand below the ground line, as behind the taskbar.
        check(y + height - 2 == ground, f"{name} stands with its bottom at {y + height}, "
              f"not 2 rows below the X ground line {ground}")
    check(windows[sizes["FrmDisp"]][0] == 0, "the run-up board does not stand at the left edge")


def the_boards_show_on_the_screen(game):
    shot = game.wait_stable()
    game.screenshot("wayland-without-layer-shell.png")
    picture = game.picture(RUNUP)
    top = x_ground_line(game) + 2 - picture.height
    shown = {(x, top + y): colour for (x, y), colour in picture.opaque_pixels().items()
             if top + y < SCREEN[1]}
    wrong = [(p, shot.pixel(*p), c) for p, c in sorted(shown.items()) if shot.pixel(*p) != c]
    check(shown and not wrong, f"{len(wrong)} of the run-up board's {len(shown)} pixels on the "
          f"screen do not show its picture, first (position, shown, picture): {wrong[:5]}")
    # What shows beside the shape, inside the window: the X server's doing through Xwayland.
    outside = [(x, top + y) for y in range(picture.height) for x in range(picture.width)
               if top + y < SCREEN[1] and (x, top + y) not in shown]
    kept = [p for p in outside if shot.pixel(*p) == game.baseline.pixel(*p)]
    log(f"beside the run-up board's shape {len(kept)} of {len(outside)} pixels show the desktop")


def a_press_on_the_bubble_starts_an_attempt(game):
    windows = x_game_windows(game)
    x, y = windows[game.window_sizes["FrmMbox"]]
    width, height = game.window_sizes["FrmMbox"]
    game.move(x + width // 2, y + 12)
    before = game.wait_stable()
    game.display.press()
    game.display.release()

    def changed():
        moved = [p for p in game.screenshot().changed_pixels(before)
                 if x <= p[0] < x + width and y <= p[1] < y + height]
        return box(moved) if len(moved) > 10 else None

    log(f"the bubble changed in {wait_for(changed, 20, what='the gauge to swing in the bubble')}")
    check(game.running(), "the program ended")


def the_program_is_told_of_no_layer_shell(game):
    check_hidden_globals(game, HIDDEN)


if __name__ == "__main__":
    # The panel in the bottom layer, below ordinary windows: over it the X windows show.
    harness.main(
        [
            the_game_windows_are_x_windows_on_the_x_ground_line,
            the_boards_show_on_the_screen,
            a_press_on_the_bubble_starts_an_attempt,
            the_program_is_told_of_no_layer_shell,
        ],
        hidden_globals=HIDDEN, xwayland=True, panel_layer="bottom",
    )
