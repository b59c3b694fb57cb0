"""The program's own pixels on the screen. From 192 dpi on the native program has a
whole-number scale S (the times 96 goes into the dpi): it draws at dpi / S and each of its
pixels shows as S x S pixels of the screen, placed so that the work area's left and bottom
edges fall between them, the ground line on the taskbar's top edge. Under Wine, and below
192 dpi, S is 1 and the program's pixels are the screen's.

    pixels = game.pixels                     # as the screen is now
    pixels.window(game.window("frmPow"))     # the window in the program's pixels
    pixels.ground_y                          # the ground line in them
    pixels.colour(shot, x, y)                # the colour of one of them, if it is of one
    pixels.crop(shot, (left, top, right, bottom))
    game.click(*pixels.centre(x, y))
"""

from checks import check
from xdisplay import XWindow


def scale_for_dpi(dpi):
    """S for a screen's dots per inch: 1 below 192."""
    return max(1, dpi // 96)


class GamePixels:
    def __init__(self, scale, corner, ground_y):
        """corner: the primary monitor's top-left, from which the program counts its places;
        ground_y: the taskbar's top edge on the screen."""
        x, y = corner
        self.scale = scale
        # The screen pixel on which the program's pixel (0, 0) lies: less than the scale from
        # the corner, so that the ground line falls between the program's pixels.
        self.origin = (x, y + (ground_y - y) % scale)
        self.ground_y = (ground_y - self.origin[1]) // scale

    def screen(self, x, y):
        """The screen pixel at the top-left corner of the program's pixel (x, y)."""
        return x * self.scale + self.origin[0], y * self.scale + self.origin[1]

    def centre(self, x, y):
        """The screen pixel in the middle of the program's pixel (x, y): where to point at it."""
        left, top = self.screen(x, y)
        return left + self.scale // 2, top + self.scale // 2

    def window(self, window):
        """A window of the screen in the program's pixels, with its id and name; checks that
        its edges lie between them."""
        x, y = window.x - self.origin[0], window.y - self.origin[1]
        check(
            all(v % self.scale == 0 for v in (x, y, window.width, window.height)),
            f"the window {window} does not lie on the program's pixels, {self.scale} x "
            f"{self.scale} from screen pixel {self.origin}",
        )
        s = self.scale
        return XWindow(
            window.id, window.name, window.wm_class, window.width // s, window.height // s, x // s, y // s
        )

    def colour(self, shot, x, y):
        """The colour of the program's pixel (x, y) on a screenshot, or None where its square
        of the screen's pixels is not all of one colour."""
        left, top = self.screen(x, y)
        seen = {
            shot.pixel(left + dx, top + dy) for dx in range(self.scale) for dy in range(self.scale)
        }
        return seen.pop() if len(seen) == 1 else None

    def crop(self, shot, rect):
        """The screen's pixels, row by row, of a rectangle (left, top, right, bottom) of the
        program's pixels."""
        left, top = self.screen(*rect[:2])
        right, bottom = self.screen(*rect[2:])
        return tuple(shot.row(y)[left * 3 : right * 3] for y in range(top, bottom))
