"""The native program on the desktop that PKTN_E2E_DESKTOP names (IceWM, openbox, Xfce or KDE
Plasma, see desktops.py), as a player meets it there: the game stands on the panel; after
another program's window and the version dialog have come and gone, the bubble takes the next
press and an attempt plays to the end the rules give; the version dialog is found by its title,
WM_NAME holds it in an encoding X defines, the window manager offers to move and close it but
not to minimise or maximise it, and minimised anyway, a press on the bubble brings it back; a
fullscreen window of another program covers the game, which is back and takes presses once
that window leaves fullscreen."""

import subprocess

import harness
import menus
import play
import shapes
from harness import check, log, wait_for
from processes import run
from test_boards import boards_stand_on_the_taskbar

CAPTION = "バージョン情報"
# The window managers that offer no minimising where the hints take it away; openbox and KWin
# offer it on every dialog.
HONOURS_MINIMISING_HINT = ("icewm", "xfce")
MINIMISING = 5  # seconds a window manager takes at most to minimise a window it is asked to


def game_stands_on_the_panel(game):
    log(f"{game.display.desktop}: work area {game.workarea}, panel {game.display.taskbar}")
    boards_stand_on_the_taskbar(game)
    bubble = game.window("FrmMbox")
    check(bubble.bottom == game.ground_y - 48, f"the bubble {bubble} does not stand 48 pixels above the panel")


def dialogs(game):
    return [w for w in game.windows() if w.name == CAPTION]


def open_dialog(game):
    menus.open_menu(game)
    menus.choose(game, CAPTION)
    dialog = wait_for(
        lambda: (lambda found: found[0] if len(found) == 1 else None)(dialogs(game)),
        what=f"the window titled {CAPTION!r} to be mapped",
    )
    menus.wait_closed(game)
    return dialog


def close_dialog(game, dialog):
    game.display.xdotool("keydown", "--window", int(dialog.id, 16), "Return")
    game.display.xdotool("keyup", "Return")
    wait_for(lambda: not dialogs(game), what="Return to close the version dialog")


def property_text(game, window, name):
    return run(["xprop", "-id", window.id, name], env=game.display.env).strip()


def the_dialog_is_titled_and_fixed(game):
    dialog = open_dialog(game)
    try:
        found = run(["xdotool", "search", "--name", CAPTION], env=game.display.env).split()
        check(int(dialog.id, 16) in map(int, found), f"xdotool finds {found} by the title, not {dialog}")
        wm_name = property_text(game, dialog, "WM_NAME")
        check(
            wm_name == f'WM_NAME(COMPOUND_TEXT) = "{CAPTION}"',
            f"WM_NAME is not the title in compound text: {wm_name}",
        )
        net_name = property_text(game, dialog, "_NET_WM_NAME")
        check(net_name == f'_NET_WM_NAME(UTF8_STRING) = "{CAPTION}"', f"_NET_WM_NAME is {net_name}")
        # What the window manager offers, once it has taken the dialog.
        actions = wait_for(
            lambda: (lambda text: text if "_NET_WM_ACTION_CLOSE" in text else None)(
                property_text(game, dialog, "_NET_WM_ALLOWED_ACTIONS")
            ),
            what="the window manager to say what it allows on the dialog",
        )
        refused = ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE")
        if game.display.desktop in HONOURS_MINIMISING_HINT:
            refused += ("MINIMIZE",)
        offered = [a for a in refused if f"_NET_WM_ACTION_{a}" in actions]
        check(not offered, f"the window manager offers {offered} on the dialog: {actions}")
        # A title of Latin letters only stays Latin-1 text.
        board_name = property_text(game, game.window("FrmDisp"), "WM_NAME")
        check(board_name == 'WM_NAME(STRING) = "Form1"', f"the run-up board's WM_NAME is {board_name}")
        game.screenshot(f"desktops-{game.display.desktop}-dialog.png")
    finally:
        close_dialog(game, dialog)


def a_minimised_dialog_comes_back_on_a_press(game):
    """Asked to minimise the dialog, a window manager that honours its hints refuses (IceWM);
    one that minimises it gives it back when the player presses the bubble."""
    bubble = play.Bubble(game)
    dialog = open_dialog(game)
    try:
        # Without --sync, which would wait for ever where the window manager refuses.
        game.display.xdotool("windowminimize", int(dialog.id, 16))
        try:
            wait_for(lambda: not game.display.look(dialog).viewable, MINIMISING, what="the dialog to be minimised")
        except harness.CheckFailed:
            log(f"{game.display.desktop} did not minimise the dialog in {MINIMISING} s")
            return
        bubble.press()
        wait_for(lambda: game.display.look(dialog).viewable, what="a press on the bubble to bring the dialog back")
        log(f"{game.display.desktop} minimised the dialog; a press on the bubble brought it back")
    finally:
        close_dialog(game, dialog)


def another_program(game, command, wm_class):
    """Starts another program on the display; it and its window once mapped."""
    other = subprocess.Popen(
        command,
        env=game.display.env,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    try:
        window = wait_for(
            lambda: next((w for w in game.display.tree() if wm_class in w.wm_class.lower()), None),
            what=f"the window of {command[0]} to be mapped",
        )
    except BaseException:
        other.terminate()
        other.wait(timeout=30)
        raise
    return other, window


def the_bubble_takes_presses_after_other_windows(game):
    # Another program's window comes and goes, then the game's own dialog.
    other, _ = another_program(game, ["xmessage", "-geometry", "+600+100", "another program"], "xmessage")
    other.terminate()
    other.wait(timeout=30)
    close_dialog(game, open_dialog(game))
    bubble = play.Bubble(game)
    attempt = play.play_attempt(game, bubble)
    game.screenshot(f"desktops-{game.display.desktop}-attempt.png")
    expected = play.check_end(game, "the attempt after the dialog", attempt)
    log(f"gauge {attempt.gauge}, board at x={attempt.board.x}: {expected}")


def uniform(shot, window):
    """Whether the screen shows one colour all over the window's rectangle above the ground."""
    rows = {shot.row(y)[window.x * 3 : window.right * 3] for y in range(window.y, window.bottom)}
    return len({row[i : i + 3] for row in rows for i in range(0, len(row), 3)}) == 1


def a_fullscreen_window_covers_the_game_until_it_leaves_fullscreen(game):
    bubble = play.Bubble(game)
    standing = [game.window(name) for name in ("FrmMbox", "FrmDisp", "frmPow")]
    above_ground = [w for w in standing if w.y < game.ground_y]
    # Small, in the screen's corner, so that out of fullscreen it covers nothing of the game.
    other, term = another_program(game, ["xterm", "-geometry", "20x2+0+0", "-fullscreen"], '"xterm"')
    try:

        def covered():
            shot = game.screenshot()
            held = [shapes.bounding_rectangles(game.display.name, w.id) for w in standing]
            return shot if all(h == [] for h in held) and all(uniform(shot, w) for w in above_ground) else None

        shot = wait_for(covered, what="the fullscreen xterm to cover the game")
        shot.save(game.options.shots / f"desktops-{game.display.desktop}-fullscreen.png")
        shapes.ask_fullscreen(game.display.name, term.id, False)
        bubble.wait(play.Bubble.prompt_shown, "the bubble to show again out of fullscreen")
        game.screenshot(f"desktops-{game.display.desktop}-after-fullscreen.png")
        attempt = play.play_attempt(game, bubble)
        play.check_end(game, "the attempt after the fullscreen window", attempt)
        log(f"{game.display.desktop}: the fullscreen window covered the game, which came back")
    finally:
        other.terminate()
        other.wait(timeout=30)


if __name__ == "__main__":
    harness.main(
        [
            game_stands_on_the_panel,
            the_dialog_is_titled_and_fixed,
            a_minimised_dialog_comes_back_on_a_press,
            the_bubble_takes_presses_after_other_windows,
            a_fullscreen_window_covers_the_game_until_it_leaves_fullscreen,
        ]
    )
