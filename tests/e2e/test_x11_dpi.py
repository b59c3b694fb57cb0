"""The native program takes the screen's dots per inch from the X resource Xft.dpi, as the
desktop's settings set it, and 96 where it is not set: at 120 dpi, 12 twips to the pixel,
the bubble's window, sized in twips, is 1770 / 12 pixels wide and 735 / 12 high, while the
run-up board keeps its picture's 300 x 16 pixels and still stands at x 0 with its bottom
edge two pixels below the taskbar's top edge.

From 192 dpi on the screen has a whole-number scale S (dpi / 96, rounded down) and the game
runs at dpi / S, every window drawn S times as large, pixel for pixel: at 192 dpi the boards
are 600 x 32 and the bubble 236 x 98, the run-up board's bottom 4 pixels below the taskbar's
top edge, also where that edge lies on an odd row, and its shape its region's, each pixel
2 x 2, up to the ground line. A screenshot at 192 dpi on a screen twice as large, halved by
taking every second pixel, equals the one at 96 dpi on the boards, the bubble and the version
dialog, their texts aside (they are drawn in fonts twice the size); the menu, chosen from with
the pointer there, has an edge 2 pixels wide."""

import contextlib
import shutil
import subprocess
import tempfile
from pathlib import Path

import harness
import menus
import shapes
from harness import Display, Processes, check, log, wait_for

# Xft.dpi (None: not set), screen, bubble and run-up board in pixels, and the scale.
CASES = (
    (None, (1024, 768), (118, 49), (300, 16), 1),
    (120, (1024, 768), (148, 61), (300, 16), 1),
    (192, (2048, 1536), (236, 98), (600, 32), 2),
    (192, (2048, 1537), (236, 98), (600, 32), 2),
)
# Inside the bubble at 96 dpi: Label1's text inside its border, and "Click!".
BUBBLE_TEXTS = ((9, 9, 112, 32), (80, 24, 105, 33))
# Inside the version dialog at 96 dpi: its three labels and its button, from their twips.
DIALOG_TEXTS = ((41, 8, 210, 27), (88, 35, 189, 54), (52, 62, 237, 77), (205, 32, 258, 55))
DIALOG_CAPTION = "バージョン情報"
MENU_POINT = (20, 12)  # on Label1 at 96 dpi, clear of "Click!"


class Run:
    """The program on a display of its own at a dpi and screen size."""

    def __init__(self, dpi, size, processes, workdir):
        self.display = Display(workdir, processes, size=size)
        if dpi is not None:
            subprocess.run(
                ["xrdb", "-merge"], env=self.display.env, input=f"Xft.dpi: {dpi}\n", text=True,
                check=True, timeout=60,
            )
        self.setting = f"{dpi or 'no'} Xft.dpi on {size[0]}x{size[1]}"
        self.baseline = self.display.settled_screenshot()
        game = workdir / "game"
        game.mkdir()
        self.exe = game / Path(harness.command_line_options().exe).name
        shutil.copy2(harness.command_line_options().exe, self.exe)
        processes.start([str(self.exe)], env=self.display.env, log_path=workdir / "program.log", cwd=game)
        self.ground = self.display.workarea[1] + self.display.workarea[3]

    # What the menu helpers ask of a game.
    def windows(self):
        return self.display.program_windows(self.exe.name)

    def move(self, x, y):
        self.display.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.display.xdotool("click", button)

    def window(self, size, what):
        def sized():
            found = [w for w in self.display.program_windows(self.exe.name) if (w.width, w.height) == size]
            return found[0] if len(found) == 1 else None

        return wait_for(sized, what=f"{what} of {size[0]}x{size[1]} at {self.setting}")


@contextlib.contextmanager
def running(dpi, size):
    processes = Processes()
    workdir = Path(tempfile.mkdtemp(prefix="pktn-dpi-"))
    try:
        yield Run(dpi, size, processes, workdir)
    finally:
        processes.stop_all()
        shutil.rmtree(workdir, ignore_errors=True)


def bubble_and_board_at(dpi, size, bubble_size, board_size, scale):
    with running(dpi, size) as run:
        bubble = run.window(bubble_size, "a bubble")
        board = run.window(board_size, "a run-up board")
        log(f"at {run.setting} the bubble is {bubble} and the run-up board {board}")
        check(
            (board.x, board.bottom) == (0, run.ground + 2 * scale),
            f"the run-up board {board} does not stand at x=0 with its bottom at "
            f"y={run.ground + 2 * scale}, {2 * scale} pixels below the ground line",
        )
        # At 96 dpi for the game, twips and its pixels meet with no rounding.
        check(
            (dpi or 96) != 96 * scale
            or (bubble.right, bubble.bottom) == (450 * scale, run.ground - 48 * scale),
            f"the bubble {bubble} does not end at x={450 * scale}, {48 * scale} pixels above "
            f"the ground line y={run.ground}",
        )
        opaque = harness_picture("sprite0.bmp").opaque_pixels()
        wanted = shapes.banded_rectangles(
            [
                (x * scale + dx, y * scale + dy)
                for x, y in opaque
                for dx in range(scale)
                for dy in range(scale)
                if board.y + y * scale + dy < run.ground
            ]
        )
        held = shapes.bounding_rectangles(run.display.name, board.id)
        check(
            held == wanted,
            f"at {run.setting} the run-up board's shape is {len(held)} rectangles {held[:3]}..., "
            f"not its region's {len(wanted)} {wanted[:3]}... at the scale, up to the ground line",
        )


def harness_picture(name):
    return harness.Picture.load(harness.command_line_options().assets / name)


def windows_and_shot(dpi, size, bubble_size, board_size):
    """The bubble and the two boards (by size), and the screen once it is still."""
    with running(dpi, size) as run:
        landing_size = (board_size[0] // 2, board_size[1])
        windows = {
            "bubble": run.window(bubble_size, "a bubble"),
            "run-up board": run.window(board_size, "a run-up board"),
            "landing board": run.window(landing_size, "a landing board"),
        }
        shot = run.display.settled_screenshot()
        shot.save(harness.command_line_options().shots / f"x11-dpi-{dpi}.png")
        return windows, shot, run.ground


def dialog_and_shot(dpi, size, bubble_size, scale):
    """The version dialog, chosen from the menu with the pointer, and the screen once it is
    still; on the way, the menu's edge is `scale` pixels wide."""
    with running(dpi, size) as run:
        bubble = run.window(bubble_size, "a bubble")
        at = (bubble.x + MENU_POINT[0] * scale, bubble.y + MENU_POINT[1] * scale)
        menus.open_menu(run, at=at)
        menu = menus.windows(run)[0]
        shot = run.display.settled_screenshot()
        edge = shot.pixel(menu.x, menu.y + menu.height // 2)
        inside = [shot.pixel(menu.x + i, menu.y + menu.height // 2) for i in range(scale + 1)]
        check(
            inside == [edge] * scale + [inside[scale]] and inside[scale] != edge,
            f"at {run.setting} the menu's left edge is not {scale} pixels wide: {inside}",
        )
        menus.choose(run, DIALOG_CAPTION)

        def dialog():
            found = [w for w in run.display.program_windows(run.exe.name) if w.name == DIALOG_CAPTION]
            return found[0] if found else None

        window = wait_for(dialog, what=f"the version dialog at {run.setting}")
        shot = run.display.settled_screenshot()
        shot.save(harness.command_line_options().shots / f"x11-dpi-{dpi}-dialog.png")
        return window, shot


def compare_halved(name, window, shot, ground, twice, twice_shot, twice_ground, texts=()):
    """The window at 96 dpi against the same one at 192: each of its pixels a 2x2 square of the
    same colour, but within the texts and at or below the ground lines."""
    compared, different, blurred = 0, [], []
    for y in range(window.height):
        if window.y + y >= ground or twice.y + 2 * y + 1 >= twice_ground:
            continue
        for x in range(window.width):
            if any(left <= x < right and top <= y < bottom for left, top, right, bottom in texts):
                continue
            compared += 1
            square = {
                twice_shot.pixel(twice.x + 2 * x + dx, twice.y + 2 * y + dy)
                for dx in (0, 1)
                for dy in (0, 1)
            }
            shown = shot.pixel(window.x + x, window.y + y)
            if len(square) != 1:
                blurred.append((x, y))
            elif square != {shown}:
                different.append(((x, y), square.pop(), shown))
    check(compared > 0, f"nothing of the {name} to compare")
    check(
        not blurred,
        f"the {name} at 192 dpi is not drawn in 2x2 squares at {len(blurred)} of its "
        f"{compared} pixels, first: {blurred[:5]}",
    )
    check(
        not different,
        f"the {name} at 192 dpi, halved, differs from 96 dpi at {len(different)} of its "
        f"{compared} pixels, first (pixel, at 192, at 96): {different[:5]}",
    )
    log(f"the {name}: {compared} pixels alike at 96 and 192 dpi")


def halved_192_equals_96():
    small, small_shot, small_ground = windows_and_shot(96, (1024, 768), (118, 49), (300, 16))
    large, large_shot, large_ground = windows_and_shot(192, (2048, 1536), (236, 98), (600, 32))
    for name, window in small.items():
        texts = BUBBLE_TEXTS if name == "bubble" else ()
        compare_halved(
            name, window, small_shot, small_ground, large[name], large_shot, large_ground, texts
        )


def dialog_halved_192_equals_96():
    small, small_shot = dialog_and_shot(96, (1024, 768), (118, 49), 1)
    large, large_shot = dialog_and_shot(192, (2048, 1536), (236, 98), 2)
    check(
        (large.width, large.height) == (2 * small.width, 2 * small.height) == (526, 150),
        f"the version dialog is {small.width}x{small.height} at 96 dpi and "
        f"{large.width}x{large.height} at 192, not 263x75 and twice that",
    )
    compare_halved(
        "version dialog", small, small_shot, small_shot.height, large, large_shot,
        large_shot.height, DIALOG_TEXTS,
    )


if __name__ == "__main__":
    harness.main_without_game(
        [
            (
                f"at {dpi} Xft.dpi on {size[0]}x{size[1]}" if dpi else "without Xft.dpi",
                lambda case=case: bubble_and_board_at(*case),
            )
            for case in CASES
            for dpi, size, *_ in [case]
        ]
        + [
            ("halved at 192 dpi, the same as at 96", halved_192_equals_96),
            ("the version dialog halved at 192 dpi, the same as at 96", dialog_halved_192_equals_96),
        ]
    )
