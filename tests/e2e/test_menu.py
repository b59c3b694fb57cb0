"""The popup menu on the bubble: a right click on the bubble's text opens it at the
pointer with its three commands and two separators; Escape, or a click elsewhere, closes it
and the game goes on where it stood, also when it was opened while the gauge was running,
which stands still as long as the menu is open. A right click beside the text opens nothing."""

import time

import harness
import menus
from harness import check, log

TOP_LEVEL = ["ハイスコア", "-", "バージョン情報", "-", "終了"]
# Points in the bubble: on Label1 at its right end, so that a menu opening there leaves
# the gauge (from x=32, y=40, at most 50 px wide) in sight; on "Click!"; on the gauge.
LABEL1_RIGHT_END = (100, 10)
BESIDE_THE_TEXT = {"Click!": (92, 28), "the gauge": (32, 41)}
GAUGE = (32, 40)
# A point of the desktop far from the game's windows and the menu.
ON_THE_DESKTOP = (600, 200)
RED = (255, 0, 0)
WATCH_SECONDS = 1.0


def at(bubble, offset):
    return (bubble.x + offset[0], bubble.y + offset[1])


def gauge_width(game, bubble):
    shot = game.screenshot()
    x, y = at(bubble, GAUGE)
    width = 0
    while shot.pixel(x + width, y) == RED:
        width += 1
    return width


def bubble_pixels(game, bubble):
    shot = game.wait_stable()
    return [shot.row(y)[bubble.x * 3 : bubble.right * 3] for y in range(bubble.y, bubble.bottom)]


def the_jumper(game):
    return [(w.x, w.y) for w in game.find_windows(width=32, height=32)]


def gauge_runs(game, bubble):
    widths = []

    def changed():
        widths.append(gauge_width(game, bubble))
        return len(set(widths)) >= 2

    game.wait_for(changed, what="the gauge to change width")
    return widths


# ---------------------------------------------------------------- cases


def menu_opens_at_the_pointer_and_escape_closes_it(game):
    bubble = game.window("FrmMbox")
    before = bubble_pixels(game, bubble)
    pointer = menus.label1_point(game)
    top = menus.open_menu(game, at=pointer)
    game.screenshot("menu-open.png")
    texts = [item.text for item in top]
    check(texts == TOP_LEVEL, f"the menu shows {texts}, not {TOP_LEVEL}")
    separators = [item.index for item in top if item.separator]
    check(separators == [1, 3], f"the menu's separators are at {separators}, not at 1 and 3")
    with_submenu = [item.text for item in top if item.submenu]
    check(with_submenu == ["ハイスコア"], f"items with a submenu: {with_submenu}")
    shown = menus.windows(game)
    check(len(shown) == 1, f"the menu shows as the windows {shown}, not one")
    window = shown[0]
    check(
        (window.x, window.y) == pointer,
        f"the menu's window {window} does not open at the pointer {pointer}",
    )
    check(all(window.contains(*item.centre) for item in top), f"items outside {window}: {top}")

    menus.dismiss(game)
    check(game.running(), "the program ended on Escape")
    check(not the_jumper(game), f"closing the menu brought the jumper {the_jumper(game)}")
    check(bubble_pixels(game, bubble) == before, "the bubble looks different after the menu closed")


def a_click_elsewhere_closes_the_menu(game):
    bubble = game.window("FrmMbox")
    before = bubble_pixels(game, bubble)
    menus.open_menu(game)
    game.click(*ON_THE_DESKTOP)
    menus.wait_closed(game)
    check(game.running(), "the program ended on a click beside its menu")
    check(not the_jumper(game), f"the click beside the menu brought the jumper {the_jumper(game)}")
    check(bubble_pixels(game, bubble) == before, "the bubble looks different after the menu closed")


def menu_holds_the_gauge_until_escape(game):
    bubble = game.window("FrmMbox")
    game.click(*menus.label1_point(game))
    game.window(width=32, height=32)
    log(f"gauge before the menu: {gauge_runs(game, bubble)}")

    menus.open_menu(game, at=at(bubble, LABEL1_RIGHT_END))
    waiting = the_jumper(game)
    widths = []
    until = time.monotonic() + WATCH_SECONDS
    while time.monotonic() < until:
        widths.append(gauge_width(game, bubble))
    game.screenshot("menu-over-gauge.png")
    check(menus.is_open(game), "the menu closed by itself")
    check(len(set(widths)) == 1, f"the gauge ran on while the menu was open: {widths}")
    check(1 <= widths[0] <= 50, f"the gauge stands at {widths[0]} px, not 1 to 50")

    menus.dismiss(game)
    log(f"gauge after the menu: {gauge_runs(game, bubble)}")
    now = the_jumper(game)
    check(now == waiting, f"the waiting jumper moved from {waiting} to {now}")


def right_click_beside_the_text_opens_nothing(game):
    bubble = game.window("FrmMbox")
    for what, offset in BESIDE_THE_TEXT.items():
        game.click(*at(bubble, offset), button=3)
        until = time.monotonic() + WATCH_SECONDS
        while time.monotonic() < until:
            if menus.is_open(game):
                menus.dismiss(game)
                check(False, f"a right click on {what} opened the menu")
            time.sleep(0.1)
    # A right click on the text still opens it.
    menus.open_menu(game)
    menus.dismiss(game)


if __name__ == "__main__":
    harness.main(
        [
            menu_opens_at_the_pointer_and_escape_closes_it,
            a_click_elsewhere_closes_the_menu,
            menu_holds_the_gauge_until_escape,
            right_click_beside_the_text_opens_nothing,
        ]
    )
