"""Window shapes as the X server holds them, and the rectangle list a set of pixels makes."""

import sys

try:
    from Xlib import display as xdisplay
    from Xlib.ext import shape
except ImportError:
    # python3-xlib is a Debian package: a Python of its own (pyenv, a venv) does not see it.
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import display as xdisplay
    from Xlib.ext import shape


def bounding_rectangles(display_name, window_id):
    """The window's bounding shape as (x, y, width, height) rectangles, in the server's order."""
    connection = xdisplay.Display(display_name)
    try:
        window = connection.create_resource_object("window", int(window_id, 16))
        reply = window.shape_get_rectangles(shape.SK.Bounding)
        return [(r.x, r.y, r.width, r.height) for r in reply.rectangles]
    finally:
        connection.close()


def banded_rectangles(pixels):
    """The y-x banded rectangles of a set of (x, y) pixels, as the X server and a region keep
    them: each row's runs from left to right, rows with the same runs joined into one band."""
    rows = {}
    for x, y in pixels:
        rows.setdefault(y, []).append(x)
    bands = []  # (top, bottom, runs)
    for y in sorted(rows):
        xs = sorted(rows[y])
        runs, start = [], xs[0]
        for previous, x in zip(xs, xs[1:] + [None]):
            if x != previous + 1:
                runs.append((start, previous + 1))
                start = x
        if bands and bands[-1][1] == y and bands[-1][2] == runs:
            bands[-1] = (bands[-1][0], y + 1, runs)
        else:
            bands.append((y, y + 1, runs))
    return [
        (left, top, right - left, bottom - top)
        for top, bottom, runs in bands
        for left, right in runs
    ]
