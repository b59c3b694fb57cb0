"""Texts as the program draws them, found on a Wayland desktop's screenshots: the program's own
text code draws each in a test tool (tests/wayland/text_probe.cpp) with the fonts of the desktop
the game plays on, and a test looks for those exact pixels."""

import subprocess
from pathlib import Path

from checks import check


def hex_colour(rgb):
    return "%02X%02X%02X" % rgb


def text_pictures(game, texts, ink, background, bold=False):
    """Each text's picture: (width, height, rows of (r, g, b))."""
    probe = Path(game.options.exe).with_name("text_probe")
    check(probe.is_file(), f"no {probe}: build it with the native program")
    out = subprocess.run(
        game.display.as_user([str(probe), *(["--bold"] if bold else []), hex_colour(ink),
                              hex_colour(background), *texts]),
        env=game.env, check=True, timeout=60, stdin=subprocess.DEVNULL, capture_output=True,
        text=True,
    ).stdout.splitlines()
    pictures = []
    while out:
        width, height = map(int, out.pop(0).split())
        rows = [[tuple(bytes.fromhex(p)) for p in out.pop(0).split()] for _ in range(height)]
        check(all(len(row) == width for row in rows), "the text probe gave a short row")
        # A text drawn with no ink would be found on any plain background.
        check(any(p != background for row in rows for p in row),
              f"the text probe drew no pixel of {texts[len(pictures)]!r}")
        pictures.append((width, height, rows))
    check(len(pictures) == len(texts), f"the text probe drew {len(pictures)} of {len(texts)} texts")
    return pictures


def find_text(shot, picture, area, after=0, background=None):
    """Where in `area` (left, top, right, bottom) the screenshot shows the picture's pixels
    exactly, followed by `after` pixels of the background colour (the text ends there), its
    top-left corner; None where it does not."""
    width, height, rows = picture
    lines = [b"".join(bytes(p) for p in row + [background] * after) for row in rows]
    width += after
    left, top, right, bottom = area
    stride = shot.width * 3
    for y in range(max(top, 0), min(bottom, shot.height) - height + 1):
        for x in range(max(left, 0), min(right, shot.width) - width + 1):
            start = y * stride + x * 3
            if all(shot.data[start + dy * stride: start + dy * stride + width * 3] == lines[dy]
                   for dy in range(height)):
                return x, y
    return None
