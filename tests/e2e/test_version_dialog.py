"""The version dialog, chosen from the popup menu in the middle of an attempt: it opens
centred on the work area with no taskbar button, the game stands still while it is open,
Enter closes it, and the attempt goes on from where it stood to where the rules end it; a
click on its close box closes it too."""

import re
import time

import harness
import menus
import play
import win_windows
from harness import check, log, wait_for
from processes import run

CAPTION = "バージョン情報"
# Where IceWM's four workspace buttons end on the taskbar, in screen pixels.
WORKSPACE_BUTTONS_RIGHT = 270
# The middle of the close box, from the frame's right and top edges.
CLOSE_BOX_FROM_RIGHT, CLOSE_BOX_FROM_TOP = 14, 10
SEEN = {}


def dialog_windows(game):
    return [w for w in game.windows() if w.name == CAPTION]


def open_dialog(game):
    """Chooses the version dialog from the menu; returns its window once it stands still."""
    menus.open_menu(game)
    menus.choose(game, CAPTION)
    last = [None]

    def settled_dialog():
        found = dialog_windows(game)
        now = play.geometry(found[0]) if len(found) == 1 else None
        steady, last[0] = now is not None and now == last[0], now
        return steady and found[0]

    dialog = wait_for(settled_dialog, what=f"a window titled {CAPTION!r} to be mapped")
    menus.wait_closed(game)
    return dialog


def version_dialog_opens_centred_without_a_taskbar_button(game):
    bubble = play.Bubble(game)
    SEEN["bubble"], SEEN["launched"] = bubble, play.launch(game, bubble, at_least=30)
    SEEN["dialog"] = dialog = open_dialog(game)
    x, y, width, height = game.workarea
    left, right, top, bottom = frame(game, dialog)
    centre = (
        dialog.x + (right - left + dialog.width) / 2,
        dialog.y + (bottom - top + dialog.height) / 2,
    )
    check(
        abs(centre[0] - (x + width / 2)) <= 1 and abs(centre[1] - (y + height / 2)) <= 1,
        f"the dialog {dialog} has its centre at {centre}, not at the work area's centre "
        f"{(x + width / 2, y + height / 2)}",
    )
    if harness.native_program():
        check_managed_without_a_taskbar_button(game, dialog)
    else:
        check_owned_without_a_taskbar_button(game)
    shot = game.screenshot("version-dialog.png")
    covered = game.windows()
    # IceWM's workspace buttons show a miniature of every window it manages, as the native
    # dialog is: only its task pane, right of them, would show a taskbar button.
    pane_left = WORKSPACE_BUTTONS_RIGHT if harness.native_program() else 0
    changed = [
        (px, py)
        for px, py in shot.changed_pixels(game.baseline)
        if py >= game.ground_y and px >= pane_left and not any(w.contains(px, py) for w in covered)
    ]
    check(not changed, f"the taskbar changed at {sorted(changed)[:10]} while the dialog is open")


def frame(game, dialog):
    """The window manager's frame around the dialog, as left, right, top and bottom widths: the
    native dialog is framed by IceWM, and the frame is what is centred. Wine draws its own
    frame inside the window, and hands IceWM none."""
    if not harness.native_program():
        return 0, 0, 0, 0
    text = run(["xprop", "-id", dialog.id, "_NET_FRAME_EXTENTS"], env=game.display.env)
    found = [int(v) for v in re.findall(r"\d+", text.partition("=")[2])]
    check(len(found) == 4, f"the dialog {dialog} has no frame extents: {text!r}")
    return tuple(found)


def check_managed_without_a_taskbar_button(game, dialog):
    check(
        int(dialog.id, 16) in game.managed_window_ids(),
        f"the window manager does not manage the dialog {dialog}",
    )
    state = run(["xprop", "-id", dialog.id, "_NET_WM_STATE"], env=game.display.env)
    check("_NET_WM_STATE_SKIP_TASKBAR" in state, f"the dialog asks for a taskbar button: {state}")


def check_owned_without_a_taskbar_button(game):
    # Wine hands no window to IceWM, so its taskbar would show no button anyway: the dialog's
    # style and owner say whether Windows would.
    shown = win_windows.game_windows(game)
    framed = [w for w in shown if w.title == CAPTION]
    check(len(framed) == 1, f"the program's windows hold no single {CAPTION!r}: {shown}")
    check(
        framed[0].owner and not framed[0].owner_visible,
        f"the dialog {framed[0]} is not owned by a hidden window (owner {framed[0].owner:#x})",
    )
    with_button = [w for w in shown if w.taskbar_button]
    check(not with_button, f"the program's windows {with_button} would have a taskbar button")


def game_stands_still_while_the_dialog_is_open(game):
    check("dialog" in SEEN, "the dialog did not open")
    bubble = SEEN["bubble"]

    def look():
        shot = bubble.shot()
        return play.geometry(play.jumper(game)), bubble.text(shot), bubble.gauge(shot)

    first = look()
    # A moving jumper moves every 10 ms, a walking one every 100 ms.
    for _ in range(4):
        time.sleep(0.25)
        check(look() == first, "the game went on while the version dialog was open")
    SEEN["stood"] = first[0]
    log(f"the jumper stood at {first[0]} (gauge {SEEN['launched'].gauge} pixels)")


def enter_closes_the_dialog_and_the_game_goes_on(game):
    check("stood" in SEEN, "the game did not stand still under the dialog")
    dialog = SEEN["dialog"]
    started = time.monotonic()
    # Pressed on the dialog and released on no window: the release must not go to the
    # dialog's window, which has gone by then.
    game.display.xdotool("keydown", "--window", int(dialog.id, 16), "Return")
    game.display.xdotool("keyup", "Return")
    wait_for(lambda: not dialog_windows(game), what="Enter to close the version dialog")
    log(f"the dialog closed {time.monotonic() - started:.2f} s after Enter")
    stood_x = SEEN["stood"][0]
    moved = wait_for(
        lambda: (lambda g: g != SEEN["stood"] and g)(play.geometry(play.jumper(game))),
        what="the jumper to move on after the dialog closed",
    )
    check(
        moved[0] >= stood_x,
        f"the jumper stood at x={stood_x} under the dialog and then started again at x={moved[0]}",
    )
    attempt = play.finish(game, SEEN["bubble"], SEEN["launched"])
    play.check_end(game, "the attempt", attempt)


def the_close_box_closes_the_dialog(game):
    dialog = open_dialog(game)
    left, right, top, bottom = frame(game, dialog)
    # The close box ends the title bar, whether Wine draws it or the window manager.
    box = (dialog.right + right - CLOSE_BOX_FROM_RIGHT, dialog.y - top + CLOSE_BOX_FROM_TOP)
    game.screenshot("version-dialog-close-box.png")
    game.click(*box)
    wait_for(lambda: not dialog_windows(game), what=f"a click on the close box at {box} to close it")
    menus.open_menu(game)
    menus.dismiss(game)


if __name__ == "__main__":
    harness.main(
        [
            version_dialog_opens_centred_without_a_taskbar_button,
            game_stands_still_while_the_dialog_is_open,
            enter_closes_the_dialog_and_the_game_goes_on,
            the_close_box_closes_the_dialog,
        ]
    )
