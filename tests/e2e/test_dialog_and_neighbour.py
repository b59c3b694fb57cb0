"""The version dialog beside another program's window: it draws the mark of its close box, and
closing it hands the activation back to the bubble it was opened from, which stays in front of
the other program's window, as do the game's other windows."""

import harness
import menus
import win_windows
from harness import check, log, wait_for

CAPTION = "バージョン情報"
# The other program's window covers the bubble's right end: the bubble stands at x 332 to 450,
# 97 to 48 pixels above the ground line.
NEIGHBOUR = (430, 560, 260, 120)
SEEN = {}


def by_title(found, title):
    matches = [w for w in found if w.title == title and w.visible]
    return matches[0] if len(matches) == 1 else None


def mark_pixels(shot, window):
    """The black pixels of a window's caption buttons, relative to its top-right corner: the
    marks of its close box (the window has no other button)."""
    top, right = window.top, window.right
    return {
        (x - right, y - top)
        for y in range(top, top + 24)
        for x in range(right - 28, right)
        if shot.pixel(x, y) == (0, 0, 0)
    }


def the_close_box_shows_its_mark(game):
    game.window("FrmMbox")
    _, SEEN["neighbour"] = win_windows.start_neighbour(game, *NEIGHBOUR, with_marlett=True)
    menus.open_menu(game)
    menus.choose(game, CAPTION)
    menus.wait_closed(game)
    found = wait_for(
        lambda: (lambda ws: by_title(ws, CAPTION) and by_title(ws, "Neighbour") and ws)(
            win_windows.windows(game)
        ),
        what="the version dialog and the neighbour window",
    )
    SEEN["dialog"] = dialog = by_title(found, CAPTION)
    neighbour = by_title(found, "Neighbour")
    shot = game.wait_stable()
    game.screenshot("dialog-and-neighbour.png")
    SEEN["open_shot"] = shot
    # The neighbour draws its close box with Marlett loaded by itself, whatever the prefix has.
    expected = mark_pixels(shot, neighbour)
    check(expected, f"the neighbour window {neighbour} shows no close mark")
    shown = mark_pixels(shot, dialog)
    check(
        shown == expected,
        f"the dialog's close box shows {len(shown)} black pixels where a close box with its "
        f"mark has {len(expected)}; differing at {sorted(shown ^ expected)[:10]}",
    )


def closing_the_dialog_gives_the_activation_back_to_the_bubble(game):
    check("dialog" in SEEN, "the dialog did not open")
    before = [w.hwnd for w in win_windows.windows(game) if w.visible]
    dialog_x = [w for w in game.windows() if w.name == CAPTION]
    check(len(dialog_x) == 1, f"the dialog's X window: {dialog_x}")
    game.display.xdotool("keydown", "--window", int(dialog_x[0].id, 16), "Return")
    game.display.xdotool("keyup", "Return")
    wait_for(
        lambda: not [w for w in game.windows() if w.name == CAPTION], what="Enter to close the dialog"
    )
    bubble_x = game.window("FrmMbox")
    found = win_windows.windows(game)
    visible = [w for w in found if w.visible]
    log(f"after the dialog: {visible}")
    foreground = [w for w in found if w.foreground]
    bubble = [
        w
        for w in visible
        if w.cls == win_windows.GAME_CLASS and (w.left, w.top) == (bubble_x.x, bubble_x.y)
    ]
    check(len(bubble) == 1, f"no single window of the game at the bubble's place: {visible}")
    check(
        foreground == bubble,
        f"the foreground window is {foreground}, not the bubble {bubble[0]} the dialog came from",
    )
    order = [w.hwnd for w in visible]
    neighbour = SEEN["neighbour"]
    check(neighbour in order, f"the neighbour window {neighbour:#x} is gone")
    # Every window of the game that stood in front of the neighbour still does.
    ahead_before = {h for h in before[: before.index(neighbour)]} if neighbour in before else set()
    behind_now = set(order[order.index(neighbour) :])
    pushed = [w for w in visible if w.hwnd in ahead_before and w.hwnd in behind_now]
    check(not pushed, f"the neighbour window came in front of the game's windows {pushed}")
    check(
        order.index(bubble[0].hwnd) < order.index(neighbour),
        f"the neighbour window stands in front of the bubble: {visible}",
    )
    shot = game.wait_stable()
    game.screenshot("dialog-closed-beside-neighbour.png")
    # Where the neighbour overlaps the bubble, the bubble shows, as it did with the dialog open.
    left, top, width, height = NEIGHBOUR
    overlap = [
        (x, y)
        for x in range(max(left, bubble_x.x), min(left + width, bubble_x.right))
        for y in range(max(top, bubble_x.y), min(top + height, bubble_x.bottom))
    ]
    check(overlap, "the neighbour window does not overlap the bubble")
    changed = [p for p in overlap if shot.pixel(*p) != SEEN["open_shot"].pixel(*p)]
    check(not changed, f"{len(changed)} pixels of the bubble under the neighbour changed: {changed[:5]}")


if __name__ == "__main__":
    harness.main(
        [the_close_box_shows_its_mark, closing_the_dialog_gives_the_activation_back_to_the_bubble]
    )
