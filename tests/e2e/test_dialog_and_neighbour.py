"""The version dialog beside another program's window: it draws the mark of its close box."""

import harness
import menus
import win_windows
from harness import check, wait_for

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


if __name__ == "__main__":
    harness.main([the_close_box_shows_its_mark])
