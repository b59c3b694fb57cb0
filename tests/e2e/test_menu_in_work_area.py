"""The popup menu and its high-score list stay inside the work area, off the panel, as Windows
keeps a menu opened in it: the menu opens at the pointer where it has room below it and above
it where not; the list opens beside the high scores' title, on the right where it has room and
on the left where not, slid up to end on the work area's bottom where it would reach into the
panel. At 96 dpi, where the list would reach 18 rows into the panel; at 192 dpi, where each of
the program's pixels shows as four and the bubble stands near the screen's right edge; and on a
screen so narrow that the list has no room on the right at 96 dpi either."""

import tempfile
from pathlib import Path

import harness
import menus
from harness import check, is_native, log
from xdisplay import Layout

# Five places, whose captions with their dates make the list wide.
FULL_LIST = """\
[Data]
HISCORE1=300,,2010/01/02 03:04:05
HISCORE2=280,,2011/11/11 11:11:11
HISCORE3=250,,2012/12/12 12:12:12
HISCORE4=120,,2013/03/04 05:06:07
HISCORE5=1,,2014/04/05 06:07:08
"""

# How far a submenu may overlap its menu's edge, in the program's pixels (Windows: a few).
OVERLAP = 4
SETTINGS = (
    ("96-dpi", {}),
    ("192-dpi", {"dpi": 192}),
    ("narrow-screen", {"layout": Layout(size=(640, 480))}),
)


def rect(window):
    return (window.x, window.y, window.right, window.bottom)


def inside(box, area):
    return area[0] <= box[0] and area[1] <= box[1] and box[2] <= area[2] and box[3] <= area[3]


def window_of(game, item):
    found = [w for w in menus.windows(game) if w.contains(*item.centre)]
    check(len(found) == 1, f"the item {item.text!r} lies in the windows {found}")
    return rect(found[0])


def both_levels_stay_inside(name, screen):
    def case():
        with harness.own_game(f"test_menu_in_work_area-{name}", **screen) as game:
            x, y, width, height = game.workarea
            # Plasma 6's floating panel shows above the strip it reserves: the work area ends
            # on its shown top, the ground line.
            area = (x, y, x + width, min(y + height, game.ground_y))
            # The bubble's text at its place within the bubble, which grows with the dpi.
            grown = game.dpi // 96
            bubble = game.window("FrmMbox")
            pointer = (
                bubble.x + menus.LABEL1_POINT[0] * grown,
                bubble.y + menus.LABEL1_POINT[1] * grown,
            )
            top = menus.open_menu(game, at=pointer)
            title = menus.find(top, "ハイスコア")
            places = menus.point_at(game, "ハイスコア")
            menu = window_of(game, title)
            submenu = window_of(game, places[0])
            game.screenshot(f"menu-in-work-area-{name}.png")
            menus.dismiss(game)
            log(f"{name}: work area {area}, pointer {pointer}, menu {menu}, high scores {submenu}")
            check(inside(menu, area), f"the menu {menu} leaves the work area {area}")
            check(inside(submenu, area), f"the high scores {submenu} leave the work area {area}")

            if not is_native(game.exe):
                # Wine's own menus keep to the work area by sliding where Windows flips them.
                return
            menu_size = (menu[2] - menu[0], menu[3] - menu[1])
            room_below = pointer[1] + menu_size[1] <= area[3]
            check(
                menu[1] == pointer[1] if room_below else menu[3] == pointer[1],
                f"the menu {menu} does not open {'below' if room_below else 'above'} the "
                f"pointer {pointer}",
            )
            check(menu[0] == pointer[0], f"the menu {menu} does not open at the pointer {pointer}")

            overlap = OVERLAP * grown
            list_width = submenu[2] - submenu[0]
            room_right = menu[2] + list_width <= area[2]
            if room_right:
                beside = menu[2] - overlap <= submenu[0] <= menu[2]
            else:
                beside = menu[0] <= submenu[2] <= menu[0] + overlap
            check(
                beside,
                f"the high scores {submenu} do not open on the {'right' if room_right else 'left'}"
                f" of the menu {menu}",
            )
            list_height = submenu[3] - submenu[1]
            if title.top - overlap + list_height > area[3]:
                check(
                    submenu[3] == area[3],
                    f"the high scores {submenu} do not end on the work area's bottom {area[3]}",
                )

    return (f"both levels stay inside the work area ({name})", case)


def main_with_full_list(cases):
    """Runs cases that start games of their own, each with FULL_LIST beside the program."""
    with tempfile.TemporaryDirectory(prefix="pktn-menu-") as folder:
        profile = Path(folder) / (Path(harness.command_line_options().exe).stem + ".ini")
        profile.write_bytes(FULL_LIST.replace("\n", "\r\n").encode("ascii"))
        harness.command_line_options().copy.append(str(profile))
        harness.main_without_game(cases)


if __name__ == "__main__":
    main_with_full_list([both_levels_stay_inside(name, screen) for name, screen in SETTINGS])
