"""Where the game's windows show on a Wayland desktop, read from screenshots: the compositor
tells no client where another's surfaces are."""

from checks import CheckFailed, check
from pictures import Image
from xdisplay import XWindow

RUNUP, LANDING = "sprite0.bmp", "sprite1.bmp"
BOARD_ROWS = 14  # of a board, above the ground line


def board_pixels(game, picture_file, left, bottom):
    """(x, y) -> colour of the board's opaque pixels above the ground line, its picture's
    bottom edge at `bottom`."""
    picture = game.picture(picture_file)
    top = bottom - picture.height
    return {
        (left + x, top + y): colour
        for (x, y), colour in picture.opaque_pixels().items()
        if top + y < game.ground_y and 0 <= left + x
    }


def landing_board_left(game, shot):
    """Where the landing board stands: the place from 180 to 299 where its lowest visible row
    shows its picture (the run-up board ends at 299, so its right part is the landing board's
    alone)."""
    bottom = game.ground_y + 2
    for left in range(180, 300):
        pixels = board_pixels(game, LANDING, left, bottom)
        if all(shot.pixel(*p) == c for p, c in pixels.items() if p[0] >= 300):
            return left
    return None


def boards_screen(game, shot):
    """Every pixel the boards should show: both may show where they overlap, the order of two
    surfaces of one layer being the compositor's."""
    bottom = game.ground_y + 2
    landing = landing_board_left(game, shot)
    check(landing is not None, "no landing board stands on the panel's edge from x=180 to 299")
    shown = {}
    for picture_file, left in ((RUNUP, 0), (LANDING, landing)):
        for p, colour in board_pixels(game, picture_file, left, bottom).items():
            shown.setdefault(p, set()).add(colour)
    return shown


def box(pixels):
    """The bounding box (left, top, right, bottom) of the pixels."""
    xs = [x for x, y in pixels]
    ys = [y for x, y in pixels]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def bubble_box(game, shot):
    """The bubble's place: what changed from the desktop above the boards' rows, right of the
    pointer's resting places by the boards; of the bands of rows with changes there, the one with
    the most, so that a jumper standing on the landing board below the bubble, or the pointer
    apart from it, is no part of it."""
    above = {
        p for p in shot.changed_pixels(game.baseline)
        if p[1] < game.ground_y - BOARD_ROWS and p[0] > 300
    }
    check(above, "the bubble shows nowhere above the boards")
    bands = []
    for y in sorted({y for _, y in above}):
        if bands and y == bands[-1][-1] + 1:
            bands[-1].append(y)
        else:
            bands.append([y])
    count = {y: 0 for band in bands for y in band}
    for _, y in above:
        count[y] += 1
    rows = set(max(bands, key=lambda band: sum(count[y] for y in band)))
    return box({p for p in above if p[1] in rows})


def reduced(shot, scale):
    """The screenshot with one pixel of each scale x scale square: the program's pixels."""
    if scale == 1:
        return shot
    rows = []
    for y in range(0, shot.height - scale + 1, scale):
        row = shot.row(y)
        rows.append(b"".join(row[x * 3 : x * 3 + 3] for x in range(0, shot.width - scale + 1, scale)))
    return Image(shot.width // scale, shot.height // scale, b"".join(rows))


class ProgramPixels:
    """A game seen in the program's own pixels on an output of a whole-number scale, for the
    functions above: the ground line, the desktop before the start and the pictures."""

    def __init__(self, game):
        self.scale = game.scale
        self.ground_y = game.ground_y // game.scale
        self.baseline = reduced(game.baseline, game.scale)
        self.picture = game.picture


def window_place(game, name, shot):
    """The bubble's or the landing board's place on the screenshot, or None; at a scale, found
    in the program's pixels and given in the screen's."""
    s = game.scale
    view, shot = (game, shot) if s == 1 else (ProgramPixels(game), reduced(shot, s))
    if name == "FrmMbox":
        left, top, right, bottom = bubble_box(view, shot)
        return XWindow(None, name, None, (right - left) * s, (bottom - top) * s, left * s, top * s)
    if name == "frmPow":
        left = landing_board_left(view, shot)
        picture = game.picture(LANDING)
        top = view.ground_y + 2 - picture.height
        return None if left is None else XWindow(None, name, None, picture.width * s,
                                                picture.height * s, left * s, top * s)
    raise CheckFailed(f"the window {name} is not found in screenshots on Wayland")
