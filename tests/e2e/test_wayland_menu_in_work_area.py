"""On a Wayland desktop the popup menu and its high-score list stay inside the usable area,
off the panel, placed by the program as Windows places them: the menu at the pointer where it
has room below and above it where not, the list beside the high scores' title, on the left
where the right has no room, slid up to end on the panel's edge where it would reach into the
panel. At scale 1, and at scale 2, where the output is 512 of the game's pixels wide and the
bubble stands near its right edge (on sway: the Plasma desktop of the tests has scale 1 only)."""

import harness
from harness import check, log, wait_for
from kwin_display import wayland_desktop_name
from menus import LABEL1_POINT
from test_menu_in_work_area import inside, main_with_full_list
from wayland_display import SCREEN
from wayland_screen import BOARD_ROWS, box

EDGE = (0x80, 0x80, 0x80)  # the menu's outline
# How far a submenu may overlap its menu's edge, in the program's pixels.
OVERLAP = 4


def outline(shot, before, beside=None):
    """The box of the outline's pixels that came up since `before` (outside the box `beside`,
    where the pointer that moved off it shows what it hid), or None."""
    edge = [
        p for p in shot.changed_pixels(before)
        if shot.pixel(*p) == EDGE
        and not (beside and beside[0] <= p[0] < beside[2] and beside[1] <= p[1] < beside[3])
    ]
    return box(edge) if len(edge) > 40 else None


def bubble(game, shot):
    """The bubble's place: what changed from the desktop right of the boards and above them."""
    above = [
        p for p in shot.changed_pixels(game.baseline)
        if p[1] < game.ground_y - BOARD_ROWS * game.scale and p[0] > 300 * game.scale
    ]
    check(above, "the bubble shows nowhere")
    return box(above)


def both_levels_stay_inside(name, screen):
    def case():
        with harness.own_game(f"test_wayland_menu_in_work_area-{name}", **screen) as game:
            s = game.scale
            area = (0, 0, SCREEN[0], game.ground_y)
            desktop = game.wait_stable()
            left, top, _, _ = bubble(game, desktop)
            pointer = (left + LABEL1_POINT[0] * s, top + LABEL1_POINT[1] * s)
            game.move(*pointer)
            before = game.wait_stable()
            game.display.press(3)
            game.display.release(3)
            menu = wait_for(lambda: outline(game.wait_stable(), before), 20,
                            what="the menu to show")
            with_menu = game.wait_stable()
            # The first item, the high scores' title, lit by the pointer, opens the list.
            title_top = menu[1] + 2 * s
            game.move(menu[0] + 30 * s, title_top + 8 * s)
            # It may overlap the menu's edge: what is seen of it is what lies beside the menu.
            submenu = wait_for(lambda: outline(game.wait_stable(), with_menu, menu), 20,
                               what="the high scores to show")
            game.screenshot(f"wayland-menu-in-work-area-{name}.png")
            # A press beside the menu closes it (the Plasma desktop of the tests has no keyboard).
            game.click(20 * s, 20 * s)
            wait_for(lambda: outline(game.wait_stable(), before) is None, 20,
                     what="a press beside the menu to close it")
            log(f"{name}: usable area {area}, pointer {pointer}, menu {menu}, list {submenu}")
            check(inside(menu, area), f"the menu {menu} leaves the usable area {area}")
            check(inside(submenu, area), f"the high scores {submenu} leave the usable area {area}")

            room_below = pointer[1] + (menu[3] - menu[1]) <= area[3]
            check(
                menu[1] == pointer[1] if room_below else menu[3] == pointer[1],
                f"the menu {menu} does not open {'below' if room_below else 'above'} the "
                f"pointer {pointer}",
            )
            check(menu[0] == pointer[0], f"the menu {menu} does not open at the pointer {pointer}")
            width, height = submenu[2] - submenu[0], submenu[3] - submenu[1]
            room_right = menu[2] + width <= area[2]
            if room_right:
                beside = menu[2] - OVERLAP * s <= submenu[0] <= menu[2]
            else:
                beside = menu[0] <= submenu[2] <= menu[0] + OVERLAP * s
            check(beside, f"the high scores {submenu} do not open on the "
                          f"{'right' if room_right else 'left'} of the menu {menu}")
            if title_top - OVERLAP * s + height > area[3]:
                check(submenu[3] == area[3],
                      f"the high scores {submenu} do not end on the panel's edge {area[3]}")

    return (f"both levels stay inside the usable area ({name})", case)


if __name__ == "__main__":
    # The Plasma desktop of the tests runs its one output at scale 1 only.
    scales = (1,) if wayland_desktop_name() == "plasma" else (1, 2)
    main_with_full_list(
        [both_levels_stay_inside(f"scale-{scale}", {"scale": scale}) for scale in scales]
    )
