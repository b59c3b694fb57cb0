"""The native program's own popup menu and version dialog, as a player meets them: the menu
opens at the pointer on a right click on the bubble's text and its high-score submenu beside
it on Right, the game stands still while it is open and Escape closes it a level at a time;
the version dialog, chosen with the keys, is a dialog of the window manager's centred on the
work area, with no taskbar button, takes no press of the game's windows while it is open and
closes on Return; 終了 ends the process within a second."""

import time

import harness
import menus
import play
from harness import check, log, wait_for
from processes import run

CAPTION = "バージョン情報"
QUIET_SECONDS = 1.0


def keys(game, *names):
    # The open menu holds the keyboard: a key pressed anywhere reaches it.
    for name in names:
        game.display.xdotool("key", name)


def menu_windows(game, count):
    return wait_for(
        lambda: (lambda found: found if len(found) == count else None)(menus.windows(game)),
        what=f"{count} menu windows to be mapped",
    )


# On Label1 near its right edge and clear of "Click!": a menu opening there leaves the gauge
# below the bubble's text in view.
MENU_POINT = (106, 10)


def open_menu(game):
    bubble = game.window("FrmMbox")
    x, y = bubble.x + MENU_POINT[0], bubble.y + MENU_POINT[1]
    game.click(x, y, button=3)
    return menu_windows(game, 1)[0], (x, y)


def press_on(game, window, key):
    """The key pressed on the window and released on none: the window may be gone by then."""
    game.display.xdotool("keydown", "--window", int(window.id, 16), key)
    game.display.xdotool("keyup", key)


def menu_opens_at_the_pointer_and_its_submenu_on_right(game):
    menu, (x, y) = open_menu(game)
    check(menu.override_redirect, f"the menu {menu} is handed to the window manager")
    check(
        abs(menu.x - x) <= 2 and abs(menu.y - y) <= 2,
        f"the menu {menu} opened away from the pointer at ({x}, {y})",
    )
    keys(game, "Down", "Right")
    submenu = [w for w in menu_windows(game, 2) if w.id != menu.id][0]
    # Beside the menu, slid up where it would reach into the panel.
    work_bottom = game.workarea[1] + game.workarea[3]
    check(
        submenu.x >= menu.right - 4 and submenu.y < menu.bottom and menu.y < submenu.bottom,
        f"the high-score submenu {submenu} did not open beside the menu {menu}",
    )
    check(
        submenu.bottom <= work_bottom,
        f"the high-score submenu {submenu} reaches below the work area's bottom {work_bottom}",
    )
    game.screenshot("x11-menu.png")
    keys(game, "Escape")
    menu_windows(game, 1)
    keys(game, "Escape")
    menus.wait_closed(game)


def game_stands_still_while_the_menu_is_open(game):
    bubble = play.Bubble(game)
    bubble.press()
    wait_for(lambda: play.jumper(game), what="the attempt to begin")
    open_menu(game)
    widths = set()
    until = time.monotonic() + QUIET_SECONDS
    while time.monotonic() < until:
        widths.add(bubble.gauge(bubble.shot()))
    check(len(widths) == 1, f"the gauge moved while the menu was open: {sorted(widths)}")
    keys(game, "Escape")
    menus.wait_closed(game)
    wait_for(
        lambda: bubble.gauge(bubble.shot()) not in widths,
        what="the gauge to move again once the menu had closed",
    )
    log(f"the gauge stood at {widths} px while the menu was open")


def version_dialog_is_a_centred_modal_dialog(game):
    bubble = play.Bubble(game)
    open_menu(game)
    keys(game, "Down", "Down", "Return")
    dialog = wait_for(
        lambda: (lambda found: found[0] if len(found) == 1 else None)(
            [w for w in game.windows() if w.name == CAPTION]
        ),
        what=f"a window titled {CAPTION!r} to be mapped",
    )
    menus.wait_closed(game)
    check(not game.display.look(dialog).override_redirect, f"the dialog {dialog} has no frame")
    check(
        int(dialog.id, 16) in game.managed_window_ids(),
        f"the window manager does not manage the dialog {dialog}",
    )
    state = run(["xprop", "-id", dialog.id, "_NET_WM_STATE"], env=game.display.env)
    check("_NET_WM_STATE_SKIP_TASKBAR" in state, f"the dialog asks for a taskbar button: {state}")
    x, y, width, height = game.workarea
    centre = (dialog.x + dialog.width / 2, dialog.y + dialog.height / 2)
    # The window manager's title bar above it moves its client area down a little.
    check(
        abs(centre[0] - (x + width / 2)) <= 1 and 0 <= centre[1] - (y + height / 2) <= 20,
        f"the dialog {dialog} has its centre at {centre}, not at the work area's centre",
    )
    game.screenshot("x11-version-dialog.png")
    before = bubble.text(bubble.shot())
    bubble.press()
    time.sleep(QUIET_SECONDS)
    check(bubble.text(bubble.shot()) == before, "a press on the bubble went through the dialog")
    press_on(game, dialog, "Escape")
    time.sleep(QUIET_SECONDS)
    check([w for w in game.windows() if w.name == CAPTION], "Escape closed the version dialog")
    press_on(game, dialog, "Return")
    wait_for(
        lambda: not [w for w in game.windows() if w.name == CAPTION],
        what="Return to close the version dialog",
    )


def quitting_from_the_menu_ends_the_program(game):
    open_menu(game)
    keys(game, "Up")  # from the top, the last item: 終了
    started = time.monotonic()
    keys(game, "Return")
    wait_for(lambda: not game.running(), 10, interval=0.01, what='"終了" to end the program')
    took = time.monotonic() - started
    check(took <= 1.0, f"the program ended {took:.2f} s after 終了, not within a second")
    check(game.process.returncode == 0, f"the program ended with {game.process.returncode}")


if __name__ == "__main__":
    harness.main(
        [
            menu_opens_at_the_pointer_and_its_submenu_on_right,
            game_stands_still_while_the_menu_is_open,
            version_dialog_is_a_centred_modal_dialog,
            quitting_from_the_menu_ends_the_program,
        ],
        fresh_game=True,
    )
