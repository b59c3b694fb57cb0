"""The game's popup menu as a player meets it, for the end-to-end tests.

The menu opens with a right click on the bubble's text (Label1). Both programs show each
open menu level as an untitled, unmanaged X window of the program. Under Wine its items are
read from inside the game by helpers/menu_probe.exe, built beside PKTN.exe and run with wine
in the game's prefix and display (see its header comment); the native program publishes
each level's items on its window as the property _PKTN_MENU_ITEMS, in the probe's lines.
Every wait is for a condition.

    top = menus.open_menu(game)                  # the level-0 items, once they are shown
    [i.text for i in top]                        # "ハイスコア", "-", "バージョン情報", ...
    places = menus.point_at(game, "ハイスコア")   # the submenu's items, once it is open
    menus.dismiss(game)                          # Escape until no menu is left
    menus.choose(game, "バージョン情報")          # a click on an item
    menus.items(game)                            # what is open now; [] when nothing is
    menus.windows(game)                          # the menu windows mapped on the display
    menus.wait_closed(game)

An item has level, index, text ("-" for a separator), separator, submenu, selected
(highlighted) and its screen rectangle left, top, right, bottom (right and bottom
exclusive), with centre and contains(x, y).
"""

import json
import subprocess
import time
from dataclasses import dataclass

from checks import CheckFailed, check, wait_for
from harness import is_native
from processes import run

# A point on Label1 (8..112 x 8..32 in the bubble) that "Click!" (80..104 x 24..32) does
# not cover. A menu opens down and to the right of the pointer.
LABEL1_POINT = (20, 12)
# The property on each of the native program's menu windows that holds its items.
PUBLISHED = "_PKTN_MENU_ITEMS"
# Seconds within which an untitled window that is no menu gets its name or goes.
MENU_SETTLES = 5


@dataclass(frozen=True)
class MenuItem:
    level: int
    index: int
    text: str
    separator: bool
    submenu: bool
    selected: bool
    left: int
    top: int
    right: int
    bottom: int

    @property
    def centre(self):
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)

    def contains(self, x, y):
        return self.left <= x < self.right and self.top <= y < self.bottom


def windows(game):
    """The program's menu windows mapped on the X display: its untitled windows."""
    return [w for w in game.windows() if w.name == ""]


def is_open(game):
    return bool(windows(game))


def _published(game):
    """The items the native program's menu windows publish, with the probe's exit codes: 1
    when no menu is open, 2 when a window went or had no items yet while it was read."""
    lines = []
    shown = windows(game)
    for window in shown:
        try:
            # As hexadecimal bytes: xprop's text form depends on the locale.
            text = run(
                ["xprop", "-id", window.id, "-f", PUBLISHED, "8x", PUBLISHED], env=game.display.env
            )
        except subprocess.CalledProcessError:
            return 2, []
        if "=" not in text:
            return 2, []
        data = bytes(int(v, 16) for v in text.split("=", 1)[1].split(","))
        lines += data.decode("utf-8").splitlines()
    return (0 if shown else 1), lines


def _probe(game):
    """One read of the open menus: its exit code and items."""
    if is_native(game.exe):
        code, lines = _published(game)
        found = sorted(
            (MenuItem(**json.loads(line)) for line in lines if line.strip()),
            key=lambda item: (item.level, item.index),
        )
        return code, found
    code, text = game.run_helper("menu_probe")
    found = [MenuItem(**json.loads(line)) for line in text.splitlines() if line.strip()]
    return code, found


def items(game, timeout=None):
    """The items of every open menu level, level 0 first; [] when no menu is open.
    A menu that was closing or opening while it was read is read again."""

    def read():
        code, found = _probe(game)
        if code == 0:
            return ("items", found)
        if code == 1:
            return ("items", [])
        return None

    return wait_for(read, timeout, what="the menu probe to read the open menus")[1]


def level(found, number):
    return [item for item in found if item.level == number]


def label1_point(game):
    bubble = game.window("FrmMbox")
    return (bubble.x + LABEL1_POINT[0], bubble.y + LABEL1_POINT[1])


def open_menu(game, at=None, timeout=None):
    """Right-clicks on Label1 (or at the screen point `at`) and returns the menu's
    level-0 items once its window is mapped and its items can be read."""
    # Wine may map a new window a moment before it names it: only a menu that stays
    # open is one.
    try:
        wait_for(lambda: not is_open(game), MENU_SETTLES, what="no menu to be open")
    except CheckFailed:
        raise CheckFailed(f"a menu is open already: {windows(game)}") from None
    x, y = at or label1_point(game)
    game.click(x, y, button=3)
    wait_for(lambda: is_open(game), timeout, what="the popup menu's window to be mapped")
    return wait_for(lambda: level(items(game, timeout), 0), timeout, what="the popup menu's items")


def find(found, caption):
    matches = [item for item in found if item.text == caption]
    check(
        len(matches) == 1,
        f"{len(matches)} items with the caption {caption!r}; the menu shows "
        f"{[(i.level, i.text) for i in found]}",
    )
    return matches[0]


def point_at(game, caption, timeout=None):
    """Moves the pointer onto the item with this caption. For a submenu's title, waits
    until the submenu is open and returns its items; otherwise waits until the item is
    highlighted and returns the open menus' items."""
    item = find(items(game, timeout), caption)
    game.move(*item.centre)
    if item.submenu:
        return wait_for(
            lambda: level(items(game, timeout), item.level + 1),
            timeout,
            what=f"the submenu of {caption!r} to open",
        )

    def highlighted():
        now = items(game, timeout)
        return now if find(now, caption).selected else None

    return wait_for(highlighted, timeout, what=f"{caption!r} to be highlighted")


def choose(game, caption, timeout=None):
    """Points at the item and clicks it."""
    point_at(game, caption, timeout)
    game.display.xdotool("click", 1)


def press_escape(game, window):
    """Escape, pressed on a window of the game and released without one: a release sent
    to a window that has gone by then leaves Wine thinking the key is still held. The native
    menu holds the keyboard and takes keys only from it, not sent to a window."""
    if is_native(game.exe):
        game.display.xdotool("key", "Escape")
        return
    game.display.xdotool("keydown", "--window", int(window.id, 16), "Escape")
    game.display.xdotool("keyup", "Escape")


def dismiss(game, timeout=None):
    """Presses Escape until no menu window is mapped; each press closes one level."""
    deadline = time.monotonic() + (timeout if timeout is not None else 60)
    while True:
        open_now = windows(game)
        if not open_now:
            return
        if time.monotonic() > deadline:
            raise CheckFailed(f"Escape left the menu windows {open_now} open")
        press_escape(game, open_now[0])
        try:
            wait_for(
                lambda: len(windows(game)) < len(open_now),
                timeout=10,
                what="Escape to close a menu level",
            )
        except CheckFailed:
            pass  # pressed again while time is left


def wait_closed(game, timeout=None):
    wait_for(lambda: not is_open(game), timeout, what="the popup menu to close")
