"""The native program shares its X display with other clients: one that destroys a window of
the game (XDestroyWindow from a connection of its own) ends nothing and leaves nothing
unplayable. The window is made again at once, in its place, with its shape and its picture;
the bubble made again starts an attempt when pressed; a popup menu whose window goes closes as
if dismissed, the next press on the bubble starting an attempt; the jumper destroyed in mid-hop is back
for the rest of the attempt, and the game goes on to its end, its total entered in the list,
also when the bubble is destroyed in the pause after the last attempt. Only the display's loss
ends the program (test_x11_session_end)."""

import re

import harness
import menus
import play
import shapes
from harness import check, log, wait_for

RECORD = re.compile(r"^HISCORE1= ?(\d+),,\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$")
# The windows that stand while the game waits for a press.
STANDING = ("FrmMbox", "FrmDisp", "frmPow")


def destroy(game, window):
    shapes.destroy_window(game.display.name, window.id)
    log(f"destroyed {window} from another client")


def made_again(game, window, find):
    """Waits for the window `find()` returns to be a new one where `window` stood."""

    def new_one():
        found = find()
        return found if found is not None and found.id != window.id else None

    again = wait_for(new_one, what=f"the window {window} to be made again")
    check(game.running(), f"the program ended (exit code {game.process.returncode})")
    return again


def rect_pixels(shot, window):
    return [shot.row(y)[window.x * 3 : window.right * 3] for y in range(window.y, window.bottom)]


def a_destroyed_window_is_made_again_in_its_place(name):
    def case(game):
        window = game.window(name)
        held = shapes.bounding_rectangles(game.display.name, window.id)
        before = rect_pixels(game.wait_stable(), window)
        destroy(game, window)
        again = made_again(game, window, lambda: (game.find_windows(name) or [None])[0])
        check(
            play.geometry(again) == play.geometry(window),
            f"the {name} was made again at {again}, not where it stood, {window}",
        )
        got = shapes.bounding_rectangles(game.display.name, again.id)
        check(got == held, f"the {name} made again holds the shape {got}, not {held}")
        shot = game.wait_stable()
        shot.save(game.options.shots / f"x11-shared-display-{name}-made-again.png")
        check(
            rect_pixels(shot, again) == before,
            f"the {name} made again does not show the picture it showed",
        )
        # Still playable: a press on the bubble starts an attempt, which plays to its end.
        bubble = play.Bubble(game)
        attempt = play.play_attempt(game, bubble)
        play.check_end(game, f"the attempt after the {name} was destroyed", attempt)

    case.__name__ = f"the_{name.lower()}_destroyed_is_made_again_in_its_place"
    return case


def a_menu_whose_window_is_destroyed_closes(game):
    menus.open_menu(game)
    destroy(game, menus.windows(game)[0])
    menus.wait_closed(game)
    # A menu still running would take this press to close itself: it starts the gauge instead.
    bubble = play.Bubble(game)
    attempt = play.play_attempt(game, bubble)
    play.check_end(game, "the attempt after the menu's window was destroyed", attempt)


def the_game_goes_on_when_its_windows_are_destroyed_in_mid_hop_and_in_the_last_pause(game):
    bubble = play.Bubble(game)
    ini = game.dir / "PKTN.ini"
    total = 0
    for number in (1, 2, 3):
        launched = play.launch(game, bubble, at_least=40 if number == 1 else 1)
        if number == 1:
            jumper = wait_for(lambda: play.jumper(game), what="the jumper in its hop")
            destroy(game, jumper)
            made_again(game, jumper, lambda: play.jumper(game))
        attempt = play.finish(game, bubble, launched, last=number == 3)
        total += play.check_end(game, f"attempt {number}", attempt).points
    # The last attempt's points stand a second before the game is entered and its result shown.
    destroy(game, bubble.window)
    made_again(game, bubble.window, lambda: (game.find_windows("FrmMbox") or [None])[0])
    bubble.moved()
    bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    check(ini.is_file(), f"the game made {total}, and there is no {ini}")
    lines = ini.read_bytes().decode("latin-1").splitlines()
    record = next((RECORD.match(line) for line in lines if RECORD.match(line)), None)
    check(record and int(record.group(1)) == total, f"{ini} holds {lines}; the game made {total}")
    log(f"the game went on to its end, its total {total} entered")


if __name__ == "__main__":
    harness.main(
        [
            *(a_destroyed_window_is_made_again_in_its_place(name) for name in STANDING),
            a_menu_whose_window_is_destroyed_closes,
            the_game_goes_on_when_its_windows_are_destroyed_in_mid_hop_and_in_the_last_pause,
        ],
        fresh_game=True,
    )
