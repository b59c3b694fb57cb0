"""On a Wayland desktop the high scores' submenu shows the captions of the profile file beside
the program as it is when the submenu opens: the file placed there before the start, then a
full list with an empty score and one too long to show, then no file. Each caption is found in
the submenu's pixels as the program's own text code draws it (tests/wayland/text_probe.cpp),
one below the other in the list's order."""

from harness import check, log, wait_for
from test_hiscore_menu import (FREE, FULL_LIST, FULL_LIST_SHOWN, TWO_PLACES, TWO_PLACES_SHOWN,
                               UNCHANGED, change_profile, main_with_profile_placed)
from test_wayland_menu import menu_boxes, open_high_scores, open_menu
from wayland_texts import find_text, text_pictures

INK = (0x00, 0x00, 0x00)
MENU_FACE = (0xF0, 0xF0, 0xF0)
# Plain menu after each caption's last pixel: no longer caption hides there.
TEXT_END = 12

STEPS = (
    ("the_file_placed_before_the_start_shows", UNCHANGED, TWO_PLACES_SHOWN),
    ("a_full_list_with_an_empty_and_a_long_score_shows", FULL_LIST, FULL_LIST_SHOWN),
    ("no_file_shows_free_places", None, FREE),
)


def step(name, contents, shown):
    def case(game):
        change_profile(game, contents)
        pictures = text_pictures(game, shown, INK, MENU_FACE)
        at, before, menu = open_menu(game)
        try:
            shot, list_box = open_high_scores(game, before, menu)
            game.screenshot(f"wayland-captions-{name}.png")
            places = []
            for caption, picture in zip(shown, pictures):
                # Each below the one before it, in the list's order.
                top = places[-1][1] + 1 if places else list_box[1]
                found = find_text(shot, picture, (list_box[0], top, list_box[2], list_box[3]),
                                  after=TEXT_END, background=MENU_FACE)
                check(found is not None, f"the submenu {list_box} does not show {caption!r} "
                      f"below {places[-1] if places else 'its top'}")
                places.append(found)
            log(f"the captions stand at {places}")
            check(len({x for x, y in places}) == 1, f"the captions do not line up: {places}")
            steps = {b[1] - a[1] for a, b in zip(places, places[1:])}
            check(len(steps) == 1, f"the captions stand at uneven steps: {places}")
        finally:
            game.click(20, 20)
            wait_for(lambda: not menu_boxes(game, game.screenshot(), before), 20,
                     what="the menu to close")

    case.__name__ = name
    return case


if __name__ == "__main__":
    main_with_profile_placed([step(*s) for s in STEPS], TWO_PLACES)
