"""The high-score submenu shows the profile file as it is when the submenu opens: a file
placed beside the program before the start shows its places, the same file shows the same
submenu again, a replaced file shows its own places and no file shows five free ones.
The captions are read back from the running program; screenshots of the submenu show
whether what is drawn changed with them."""

import sys
import tempfile
from pathlib import Path

import harness
import menus
from harness import check, log

FREE = [f"{mark}位：(なし)" for mark in "１２３４５"]

TWO_PLACES = """\
[Data]
HISCORE1=250,,2004/05/06 12:34:56
HISCORE2= 99,,2004/05/07 01:02:03
"""
TWO_PLACES_SHOWN = [
    "１位：2004年05月06日 12:34:56  スコア:  250 Points",
    "２位：2004年05月07日 01:02:03  スコア:   99 Points",
    "３位：(なし)",
    "４位：(なし)",
    "５位：(なし)",
]

# A full list whose notes hold commas, one empty score and one score too long to show.
FULL_LIST = """\
[Data]
HISCORE1=300,,2010/01/02 03:04:05
HISCORE2=280,a,b,c,2011/11/11 11:11:11
HISCORE3=,,2012/12/12 12:12:12
HISCORE4=12345,,2013/03/04 05:06:07
HISCORE5=1,,2014/04/05 06:07:08
"""
FULL_LIST_SHOWN = [
    "１位：2010年01月02日 03:04:05  スコア:  300 Points",
    "２位：2011年11月11日 11:11:11  スコア:  280 Points",
    "３位：2012年12月12日 12:12:12  スコア:     Points",
    "４位：2013年03月04日 05:06:07  スコア: 2345 Points",
    "５位：2014年04月05日 06:07:08  スコア:    1 Points",
]

PLACED_BEFORE_START = TWO_PLACES
UNCHANGED = object()  # leave the file as the last step left it

# Each step changes the file (or leaves it), opens the submenu and reads it.
STEPS = (
    ("the_file_placed_before_the_start_shows", UNCHANGED, TWO_PLACES_SHOWN),  # see main()
    ("the_unchanged_file_shows_the_same", UNCHANGED, TWO_PLACES_SHOWN),
    ("a_replaced_file_shows_its_places", FULL_LIST, FULL_LIST_SHOWN),
    ("no_file_shows_free_places", None, FREE),
)


def profile_file(game):
    return game.dir / (game.exe.stem + ".ini")


def write_profile(path, text):
    path.write_bytes(text.replace("\n", "\r\n").encode("ascii"))


def change_profile(game, contents):
    """The file beside the program replaced by `contents`, removed for None or left as it is."""
    path = profile_file(game)
    if contents is None:
        path.unlink(missing_ok=True)
    elif contents is not UNCHANGED:
        write_profile(path, contents)


def main_with_profile_placed(cases, contents):
    """Runs the cases on a program with a profile file of these contents placed beside it
    before its start."""
    options = harness.command_line_options()
    with tempfile.TemporaryDirectory(prefix="pktn-hiscore-") as folder:
        placed = Path(folder) / (Path(options.exe).stem + ".ini")
        write_profile(placed, contents)
        harness.main(cases, argv=[*sys.argv[1:], "--copy", str(placed)])


def open_the_submenu(game, save_as):
    """The submenu's captions and its picture (size and pixel rows), read with the menu
    open; the menu is closed again afterwards."""
    try:
        menus.open_menu(game)
        places = menus.point_at(game, "ハイスコア")
        found = [w for w in menus.windows(game) if w.contains(*places[0].centre)]
        check(len(found) == 1, f"the submenu's items lie in the windows {found}")
        window = found[0]
        shot = game.wait_stable()
        shot.save(game.options.shots / save_as)
        span = slice(window.x * 3, window.right * 3)
        rows = [shot.row(y)[span] for y in range(window.y, window.bottom)]
        return [item.text for item in places], (window.width, window.height, rows)
    finally:
        menus.dismiss(game)


PREVIOUS = {}  # what the previous step's submenu showed


def step(name, contents, shown):
    def case(game):
        change_profile(game, contents)
        texts, picture = open_the_submenu(game, f"hiscore-{name}.png")
        check(texts == shown, f"the high-score submenu shows {texts}, not {shown}")
        last = PREVIOUS.get("step")
        PREVIOUS["step"] = (texts, picture)
        if last is not None:
            same_texts = last[0] == texts
            check(
                (last[1] == picture) == same_texts,
                "the submenu's picture "
                + ("changed although its captions did not" if same_texts else "stayed the same")
                + f" (size {last[1][:2]} then {picture[:2]})",
            )
        log(f"submenu: {texts}")

    case.__name__ = name
    return case


if __name__ == "__main__":
    main_with_profile_placed([step(*s) for s in STEPS], PLACED_BEFORE_START)
