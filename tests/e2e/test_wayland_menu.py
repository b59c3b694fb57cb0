"""On a Wayland desktop a right-click on the bubble opens the menu at the pointer, kept on the
screen; resting on the high scores' title opens their submenu beside it; a press outside
closes it with the game as it was; Down, Right, Left and Escape work it from the keyboard;
バージョン情報 opens the version dialog, a fixed-size dialog window of that title that its close
box closes, and Return, also in mid-attempt; the menu stands above the jumper standing after an
attempt, whatever order the compositor gives the game's surfaces; 終了 ends the program."""

import harness
import play
from harness import check, log, wait_for
from wayland_display import SCREEN
from wayland_screen import box, bubble_box

EDGE = (0x80, 0x80, 0x80)  # the menu's outline
HIGHLIGHT = (0x0A, 0x24, 0x6A)
DIALOG_TITLE = "バージョン情報"


def menu_boxes(game, shot, before):
    """The menu's levels on the screen, left to right: boxes whose left and right edges are
    long upright runs of the outline's colour that came up (the separators lie flat; the
    pointer may hide the top of a left edge, so a box's height is its right edge's)."""
    edge = {p for p in shot.changed_pixels(before) if shot.pixel(*p) == EDGE}
    runs = {}
    for x in sorted({x for x, y in edge}):
        ys = sorted(y for ex, y in edge if ex == x)
        start = previous = ys[0]
        for y in ys[1:] + [None]:
            if y is not None and y == previous + 1:
                previous = y
                continue
            if previous - start + 1 >= 20 and previous - start > runs.get(x, (0, -1))[1] - runs.get(x, (0, -1))[0]:
                runs[x] = (start, previous)
            if y is not None:
                start = previous = y
    columns = sorted(runs)
    boxes = []
    for left, right in zip(columns[::2], columns[1::2]):
        top, bottom = runs[right]
        boxes.append((left, top, right + 1, bottom + 1))
    return boxes


def open_menu(game, bubble=None):
    """Right-clicks the bubble's text; returns the pointer's place, the screen before and the
    menu's box. In mid-attempt (the gauge swinging: the bubble given) the screen never settles,
    and the menu is told apart by its outline's colour alone."""
    settled = bubble is None
    bubble = bubble or bubble_box(game, game.wait_stable())
    at = ((bubble[0] + bubble[2]) // 2, bubble[1] + 12)
    game.move(*at)
    before = game.wait_stable() if settled else game.screenshot()
    game.display.press(3)
    game.display.release(3)
    boxes = wait_for(lambda: menu_boxes(game, game.screenshot(), before), 20,
                     what="the menu to show")
    return at, before, boxes[0]


def open_high_scores(game, before, menu):
    """Rests on the first item, the high scores' title, which lights it and opens its list;
    returns the screen and the list's box once it shows beside the menu."""
    left, top, right, bottom = menu
    game.move(left + 30, top + 8)

    def submenu():
        shot = game.screenshot()
        beside = [p for p in shot.changed_pixels(before) if p[0] >= right]
        return (shot, box(beside)) if len(beside) > 400 else None

    return wait_for(submenu, 20, what="the high scores' submenu to open")


def the_menu_opens_at_the_pointer_on_the_screen(game):
    at, before, menu = open_menu(game)
    game.screenshot("wayland-menu.png")
    left, top, right, bottom = menu
    log(f"menu {menu}, pointer at {at}")
    check(left == at[0], f"the menu's left edge is at x={left}, not at the pointer's x={at[0]}")
    check(0 <= top and bottom <= SCREEN[1] and right <= SCREEN[0],
          f"the menu {menu} leaves the screen")
    check(top <= at[1] < bottom, f"the menu {menu} does not reach the pointer's row {at[1]}")
    shot, list_box = open_high_scores(game, before, menu)
    game.screenshot("wayland-submenu.png")
    log(f"submenu beside the menu: {list_box}")
    check(list_box[0] == right and list_box[1] <= top + 2 and list_box[3] <= SCREEN[1],
          f"the submenu {list_box} does not stand beside the menu {menu} on the screen")
    lit = [p for p in shot.changed_pixels(before) if shot.pixel(*p) == HIGHLIGHT and
           left <= p[0] < right and top <= p[1] < bottom]
    check(lit, "the high scores' title is not lit under the pointer")
    # A press outside the menu closes it: the screen is as before, the game runs on.
    game.click(20, 20)
    wait_for(lambda: not menu_boxes(game, game.screenshot(), before), 20,
             what="the menu to close")
    check(game.running(), "the program ended when its menu closed")


def open_version_dialog(game):
    """Chooses バージョン情報 with the pointer; returns the menu's screen before it opened and
    sway's node of the one window of that title."""
    at, before, menu = open_menu(game)
    left, top, right, bottom = menu
    # The items from the top: the high scores, a separator, バージョン情報.
    item_height = 18
    game.click(left + 30, top + 2 + item_height + 7 + item_height // 2)
    dialogs = wait_for(lambda: game.display.windows_titled(DIALOG_TITLE), 20,
                       what=f"a window titled {DIALOG_TITLE}")
    check(len(dialogs) == 1, f"{len(dialogs)} windows are titled {DIALOG_TITLE}")
    return before, dialogs[0]


def the_version_dialog_is_a_fixed_dialog_closed_by_its_close_box(game):
    before, dialog = open_version_dialog(game)
    game.screenshot("wayland-version-dialog.png")
    log(f"the dialog: {dialog.get('type')} {dialog.get('rect')}")
    # sway tiles its windows: a dialog floats there. A stacking compositor tells no type.
    check(dialog.get("type", "floating_con") == "floating_con",
          f"the dialog is {dialog.get('type')}, not a floating dialog")
    # Modal: a press on the bubble's text starts no attempt while the dialog is open.
    bubble = bubble_box(game, before)
    game.move((bubble[0] + bubble[2]) // 2, bubble[1] + 12)
    still = game.wait_stable()
    game.display.press()
    game.display.release()
    for number in range(8):
        shot = game.screenshot()
        moved = [p for p in shot.changed_pixels(still)
                 if bubble[0] <= p[0] < bubble[2] and bubble[1] <= p[1] < bubble[3]]
        check(not moved, f"a press on the bubble behind the dialog changed it (screenshot {number})")
    # The close box: the compositor asks the window to close, as its title bar's box does.
    game.display.close_window(DIALOG_TITLE)
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="the dialog to close")
    check(game.running(), "the program ended when its dialog closed")


def lit_rows(shot, before, menu):
    left, top, right, bottom = menu
    return sorted({p[1] for p in shot.changed_pixels(before)
                   if shot.pixel(*p) == HIGHLIGHT and left <= p[0] < right and top <= p[1] < bottom})


def the_menu_answers_its_keys(game):
    at, before, menu = open_menu(game)
    # The pointer rests off the menu, so that only the keys light its items.
    game.move(20, 20)
    game.key(None, "Down")
    lit = wait_for(lambda: lit_rows(game.screenshot(), before, menu), 20,
                   what="Down to light the menu's first item")
    check(lit[0] <= menu[1] + 3, f"Down lit the rows {lit[0]}..{lit[-1]}, not the first item")
    game.key(None, "Right")

    def submenu_open():
        shot = game.screenshot()
        return len([p for p in shot.changed_pixels(before) if p[0] >= menu[2]]) > 400

    wait_for(submenu_open, 20, what="Right to open the high scores' submenu")
    game.key(None, "Left")
    wait_for(lambda: not submenu_open(), 20, what="Left to close the submenu")
    game.key(None, "Escape")
    wait_for(lambda: not menu_boxes(game, game.screenshot(), before), 20,
             what="Escape to close the menu")
    check(game.running(), "the program ended when its menu closed")


def the_dialog_opened_mid_attempt_closes_by_return(game):
    bubble = bubble_box(game, game.wait_stable())
    # The attempt begins: a press on the bubble's text starts the gauge.
    game.click((bubble[0] + bubble[2]) // 2, bubble[1] + 12)
    at, before, menu = open_menu(game, bubble)
    game.move(20, 20)
    # Down lights the high scores, Down again バージョン情報 past the separator.
    game.key(None, "Down Down Return")
    wait_for(lambda: game.display.windows_titled(DIALOG_TITLE), 20,
             what=f"a window titled {DIALOG_TITLE}")
    game.key(None, "Return")
    wait_for(lambda: not game.display.windows_titled(DIALOG_TITLE), 20,
             what="Return to close the dialog")
    check(game.running(), "the program ended when its dialog closed")


def menu_pixels(shot, menu):
    left, top, right, bottom = menu
    return [shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


def the_menu_stands_above_the_standing_jumper(game):
    # The bubble's place while no jumper shows above the boards to be taken for part of it.
    place = bubble_box(game, game.wait_stable())
    # The menu as it shows over the desktop alone, its corner at the pointer.
    at, before, menu = open_menu(game)
    alone = menu_pixels(game.screenshot(), menu)
    game.key(None, "Escape")
    wait_for(lambda: not menu_boxes(game, game.screenshot(), before), 20,
             what="Escape to close the menu")
    # Attempts until the jumper stands on the landing board.
    bubble = play.Bubble(game)
    for number in range(1, 7):
        attempt = play.play_attempt(game, bubble, jumper_in_sight=False)
        ends = play.check_end_on_screen(game, f"attempt {number}", attempt)
        if ends.stands:
            break
    check(ends.stands, "the jumper fell in each of six attempts")
    # The menu opened with its corner on the jumper's left half, as far as the bubble's text
    # lets the pointer go: its lower rows lie over the jumper's head.
    x = min(max(ends.x + play.WALK_WIDTH // 2 - 8, place[0] + 10), place[2] - 10)
    game.move(x, place[1] + 12)
    shown = game.wait_stable()
    game.display.press(3)
    game.display.release(3)
    over = wait_for(lambda: menu_boxes(game, game.screenshot(), shown), 20,
                    what="the menu to show over the standing jumper")[0]
    shot = game.wait_stable()
    game.screenshot("wayland-menu-over-jumper.png")
    jumper_top = game.ground_y - play.JUMPER_HEIGHT
    log(f"menu {over} over the jumper at x={ends.x}..{ends.x + play.WALK_WIDTH}, "
        f"y={jumper_top}..{game.ground_y}")
    check(over[0] < ends.x + play.WALK_WIDTH and ends.x < over[2] and jumper_top < over[3],
          f"the menu {over} lies over no part of the jumper at x={ends.x}: the case shows nothing")
    check(over[2] - over[0] == menu[2] - menu[0] and over[3] - over[1] == menu[3] - menu[1],
          f"the menu over the jumper is {over}, the one before {menu}")
    hidden = [(over[0] + i % (over[2] - over[0]), over[1] + i // (over[2] - over[0]))
              for i, (a, b) in enumerate(zip(alone, menu_pixels(shot, over))) if a != b]
    check(not hidden, f"{len(hidden)} of the menu's pixels show something else over the jumper, "
          f"first at {hidden[:5]}")
    game.key(None, "Escape")
    wait_for(lambda: not menu_boxes(game, game.screenshot(), shown), 20,
             what="Escape to close the menu")


def the_last_item_ends_the_program(game):
    # The attempt of the case before may still be on, the gauge swinging: the screen need not
    # settle.
    at, before, menu = open_menu(game, bubble_box(game, game.screenshot()))
    left, top, right, bottom = menu
    game.click(left + 30, bottom - 10)
    wait_for(lambda: game.process.poll() is not None, 20, what="the program to end on 終了")
    check(game.process.returncode == 0, f"終了 ended the program with {game.process.returncode}")


if __name__ == "__main__":
    harness.main(
        [
            the_menu_opens_at_the_pointer_on_the_screen,
            the_version_dialog_is_a_fixed_dialog_closed_by_its_close_box,
            the_menu_answers_its_keys,
            the_menu_stands_above_the_standing_jumper,
            the_dialog_opened_mid_attempt_closes_by_return,
            the_last_item_ends_the_program,
        ]
    )
