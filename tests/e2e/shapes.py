"""Window shapes as the X server holds them, and the rectangle list a set of pixels makes;
what a window holds as pixels, and what a server or compositor that ignores shapes or stacking
would do to it."""

import contextlib
import sys

try:
    from Xlib import X
    from Xlib import display as xdisplay
    from Xlib.ext import shape
except ImportError:
    # python3-xlib is a Debian package: a Python of its own (pyenv, a venv) does not see it.
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import X
    from Xlib import display as xdisplay
    from Xlib.ext import shape


@contextlib.contextmanager
def _window(display_name, window_id):
    connection = xdisplay.Display(display_name)
    try:
        yield connection, connection.create_resource_object("window", int(window_id, 16))
    finally:
        connection.close()


def bounding_rectangles(display_name, window_id):
    """The window's bounding shape as (x, y, width, height) rectangles, in the server's order."""
    with _window(display_name, window_id) as (_, window):
        reply = window.shape_get_rectangles(shape.SK.Bounding)
        return [(r.x, r.y, r.width, r.height) for r in reply.rectangles]


def set_bounding_rectangles(display_name, window_id, rectangles):
    """Gives the window this bounding shape, or none (the whole window) for None."""
    with _window(display_name, window_id) as (connection, window):
        if rectangles is None:
            window.shape_mask(shape.SO.Set, shape.SK.Bounding, 0, 0, X.NONE)
        else:
            window.shape_rectangles(shape.SO.Set, shape.SK.Bounding, X.YXBanded, 0, 0, rectangles)
        connection.sync()


class PlaceAndShapeWatch:
    """Follows one window through every place and bounding shape the server gives it, in the
    order the server makes them, from its ConfigureNotify and ShapeNotify events: what a
    screenshot taken between any two of the program's requests would show, load or not."""

    def __init__(self, display_name, window_id):
        self._connection = xdisplay.Display(display_name)
        self._window = self._connection.create_resource_object("window", int(window_id, 16))
        self._window.change_attributes(event_mask=X.StructureNotifyMask)
        self._window.shape_select_input(1)
        geometry = self._window.get_geometry()
        extents = self._window.shape_query_extents()
        self.y, self.height = geometry.y, geometry.height
        self._shaped = bool(extents.bounding_shaped)
        self._top = extents.bounding_shape_extents_y
        self._rows = extents.bounding_shape_extents_height
        self.states = 0

    def lowest_rows(self):
        """Drains the events that came; for the state after each, the window's top and the
        screen row below the last one it then showed (None where it showed none)."""
        found = []
        while self._connection.pending_events():
            event = self._connection.next_event()
            if event.type == X.ConfigureNotify:
                self.y, self.height = event.y, event.height
            elif (
                event.type == self._connection.extension_event.ShapeNotify
                and event.shape_kind == shape.SK.Bounding
            ):
                self._shaped = bool(event.shaped)
                self._top, self._rows = event.extents_y, event.extents_height
            else:
                continue
            self.states += 1
            if not self._shaped:
                found.append((self.y, self.y + self.height))
            elif self._rows > 0:
                found.append((self.y, self.y + self._top + self._rows))
            else:
                found.append((self.y, None))
        return found

    def close(self):
        self._connection.close()


def raise_window(display_name, window_id):
    """Puts the window on top of every other, as a window manager or compositor may."""
    with _window(display_name, window_id) as (connection, window):
        window.configure(stack_mode=X.Above)
        connection.sync()


def destroy_window(display_name, window_id):
    """Destroys the window from a connection of another client, as any client may."""
    with _window(display_name, window_id) as (connection, window):
        window.destroy()
        connection.sync()


def ask_fullscreen(display_name, window_id, on):
    """Asks the window manager to show a client's window in fullscreen or no longer, as a
    program's own fullscreen key does (_NET_WM_STATE)."""
    from Xlib import protocol

    with _window(display_name, window_id) as (connection, window):
        state = connection.intern_atom("_NET_WM_STATE")
        fullscreen = connection.intern_atom("_NET_WM_STATE_FULLSCREEN")
        message = protocol.event.ClientMessage(
            window=window, client_type=state, data=(32, [1 if on else 0, fullscreen, 0, 1, 0])
        )
        root = connection.screen().root
        root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        connection.sync()


def depth(display_name, window_id):
    """The depth of the window's visual in bits."""
    with _window(display_name, window_id) as (_, window):
        return window.get_geometry().depth


def argb_pixels(display_name, window_id, width, height):
    """The window's own pixels as (alpha, red, green, blue) by (x, y), for a window of a 32-bit
    visual: what a compositor blends onto the screen."""
    with _window(display_name, window_id) as (_, window):
        reply = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        data, stride = reply.data, width * 4
        return {
            (x, y): tuple(data[y * stride + x * 4 + i] for i in (3, 2, 1, 0))
            for y in range(height)
            for x in range(width)
        }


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
