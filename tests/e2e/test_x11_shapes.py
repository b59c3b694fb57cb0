"""The native program's borderless windows show only their pictures whichever of shapes and
alpha a server or compositor honours, and nothing of them at or below the ground line
whatever the stacking, as the taskbar covers it on Windows.

Each window has a 32-bit visual with alpha: with its shape taken away, as a server that
ignores shapes sees it, the pixels outside the picture are fully transparent and those inside
opaque. Raised above the taskbar, as a compositor may paint them, the game's windows change
no pixel at or below the taskbar's top edge, while the jumper waits behind it and as it sinks
after a fall, also with every processor of the machine busy; the jumper's shape ends at the
ground line, and no place and shape the server gives it between two of the program's requests
(as it rises out of the wait and as it sinks) reaches the line either. On a server without such a visual
the windows have the screen's own, and show their pictures as before."""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import harness
import play
import shapes
from harness import Display, Processes, check, log, wait_for

BOARDS = (("FrmDisp", "sprite0.bmp"), ("frmPow", "sprite1.bmp"))
TRANSPARENT = (0, 0, 0, 0)
ATTEMPTS_FOR_A_FALL = 3
QUIET_SECONDS = 1.0
# The fall is watched beside a busy process on every processor, each ending by itself after
# this long if the test cannot stop it: the server then takes other clients' requests between
# any two of the program's.
LOAD_SECONDS = 120
BUSY = "import time\nend = time.monotonic() + float(__import__('sys').argv[1])\nwhile time.monotonic() < end: pass"


@contextlib.contextmanager
def machine_under_load():
    busy = [
        subprocess.Popen([sys.executable, "-c", BUSY, str(LOAD_SECONDS)], stdin=subprocess.DEVNULL)
        for _ in range(os.cpu_count() or 1)
    ]
    log(f"{len(busy)} busy processes beside the game")
    try:
        yield
    finally:
        for process in busy:
            process.kill()
        for process in busy:
            process.wait()


def raise_all(game):
    for window in game.windows():
        shapes.raise_window(game.display.name, window.id)


# How far the jumper may have moved between a screenshot and the look at where the windows are.
JUMPER_TRAVEL = 64


def nothing_below_the_ground(game, shot, when):
    """No pixel at or below the ground line differs from the screen before the program, in the
    columns the game's windows reach: beyond them a panel's clock may change by itself."""
    before = game.baseline
    ground = game.ground_y
    reach = min(shot.width, max(w.right for w in game.windows()) + JUMPER_TRAVEL) * 3
    rows = [y for y in range(ground, shot.height) if shot.row(y)[:reach] != before.row(y)[:reach]]
    if rows:
        first = rows[0]
        columns = [x for x in range(reach // 3) if shot.pixel(x, first) != before.pixel(x, first)]
        # The screenshot that shows it: a new one may no longer.
        name = f"x11-shapes-below-ground-{when.replace(' ', '-')}.png"
        log(f"screenshot: {shot.save(game.options.shots / name)}")
    check(
        not rows,
        f"{when}, the game's windows show on {len(rows)} rows at or below the ground line "
        f"y={ground}, first at y={rows[0] if rows else None}, x={columns[:5] if rows else None}",
    )


def shape_ends_at_the_ground(game, window, when, moving=False):
    held = shapes.bounding_rectangles(game.display.name, window.id)
    if moving:
        # The shape and the place are read one after the other: only a place the jumper still
        # has after the shape was read goes with it.
        again = play.jumper(game)
        if again is None or (again.x, again.y, again.height) != (window.x, window.y, window.height):
            return None
    lowest = max((y + h for _, y, _, h in held), default=0)
    check(
        window.y + lowest <= game.ground_y,
        f"{when}, the jumper {window} holds the shape {held}, which reaches y={window.y + lowest}, "
        f"below the ground line y={game.ground_y}",
    )
    return held


# ---------------------------------------------------------------- cases


def windows_have_a_visual_with_alpha(game):
    windows = [game.window(name) for name in ("FrmDisp", "frmPow", "FrmMbox")]
    depths = {w.id: shapes.depth(game.display.name, w.id) for w in windows}
    check(all(d == 32 for d in depths.values()), f"the windows' depths are {depths}, not 32")


def outside_the_shape_is_transparent(game):
    for name, picture_file in BOARDS:
        board = game.window(name)
        picture = game.picture(picture_file)
        opaque = picture.opaque_pixels()
        wanted = {}
        for y in range(board.height):
            for x in range(board.width):
                shown = (x, y) in opaque and board.y + y < game.ground_y
                wanted[(x, y)] = (255, *opaque[(x, y)]) if shown else TRANSPARENT
        held = shapes.bounding_rectangles(game.display.name, board.id)
        # As a server that ignores shapes has it: the program repaints what that uncovers.
        shapes.set_bounding_rectangles(game.display.name, board.id, None)
        try:
            seen = {}

            def as_wanted():
                seen.update(shapes.argb_pixels(game.display.name, board.id, board.width, board.height))
                return all(seen[p] == c for p, c in wanted.items())

            try:
                wait_for(as_wanted, timeout=10, what=f"the {name}'s pixels without its shape")
            except harness.CheckFailed:
                wrong = [(p, seen[p], c) for p, c in sorted(wanted.items()) if seen[p] != c]
                check(
                    False,
                    f"{len(wrong)} of the {name}'s pixels are not as its picture and the ground "
                    f"line make them (position, alpha-rgb held, wanted): {wrong[:5]}",
                )
        finally:
            shapes.set_bounding_rectangles(game.display.name, board.id, held)
        log(f"the {name} is transparent outside its picture and below the ground line")


def waiting_jumper_shows_nothing_above_the_taskbar(game):
    bubble = play.Bubble(game)
    game.bubble = bubble
    bubble.press()
    jumper = game.window(width=play.LAUNCH_WIDTH, height=play.JUMPER_HEIGHT)
    check(
        jumper.y == game.ground_y,
        f"the waiting jumper {jumper} does not have its top on the ground line y={game.ground_y}",
    )
    held = shape_ends_at_the_ground(game, jumper, "while the jumper waits")
    check(held == [], f"the waiting jumper, wholly below the ground line, holds the shape {held}")
    raise_all(game)
    until = time.monotonic() + QUIET_SECONDS
    while time.monotonic() < until:
        nothing_below_the_ground(game, game.screenshot(), "while the jumper waits")
    game.screenshot("x11-shapes-waiting.png")


def falling_jumper_shows_nothing_below_the_ground(game):
    with machine_under_load():
        watch_a_fall(game)


def watch_a_fall(game):
    bubble = game.bubble
    for attempt in range(1, ATTEMPTS_FOR_A_FALL + 1):
        # The gauge's press that started the wait was the previous case's, the first time.
        if attempt > 1:
            bubble.press()
            game.window(width=play.LAUNCH_WIDTH, height=play.JUMPER_HEIGHT)
        raise_all(game)
        jumper = game.window(width=play.LAUNCH_WIDTH, height=play.JUMPER_HEIGHT)
        watch = shapes.PlaceAndShapeWatch(game.display.name, jumper.id)
        try:
            launched, sinking = watch_an_attempt(game, bubble, watch)
        finally:
            watch.close()
        rest = play.standing_jumper(game)
        board = game.window("frmPow")
        if play.outcome(launched.gauge, board.x, board.width).stands:
            log(f"attempt {attempt}: the gauge stood at {launched.gauge}, and the jumper did not fall")
            continue
        check(sinking, f"the jumper {rest} was never seen below the ground line in its fall")
        shape_ends_at_the_ground(game, rest, "after the fall")
        nothing_below_the_ground(game, game.screenshot("x11-shapes-fallen.png"), "after the fall")
        log(f"attempt {attempt}: the jumper fell, seen {len(sinking)} times below the ground line")
        return
    check(False, f"the jumper did not fall in {ATTEMPTS_FOR_A_FALL} attempts")


def watch_an_attempt(game, bubble, watch):
    """Plays an attempt with a wide gauge to its end, every state the server gives the jumper
    checked as it comes; the launch and the jumper's places below the ground line."""
    launched = stop_gauge_wide(game, bubble)
    sinking = []

    def over():
        shot = game.screenshot()
        nothing_below_the_ground(game, shot, "during the attempt")
        for top, lowest in watch.lowest_rows():
            if lowest is not None and lowest > game.ground_y:
                check(
                    False,
                    f"between two of the program's requests the jumper at y={top} showed rows "
                    f"down to y={lowest - 1}, below the ground line y={game.ground_y}",
                )
        jumper = play.jumper(game)
        if jumper is not None and jumper.bottom > game.ground_y:
            if shape_ends_at_the_ground(game, jumper, "below the ground line", moving=True) is not None:
                sinking.append(jumper)
        text = bubble.text(shot)
        return text not in (launched.text, launched.running_text) and bubble.prompt_shown(shot)

    wait_for(over, interval=0, what="the attempt to end")
    log(f"the server gave the jumper {watch.states} places and shapes in the attempt")
    return launched, sinking


def without_a_visual_with_alpha_the_boards_show_as_before(game):
    """On a screen of its own whose server has no 32-bit visual (no Composite extension), with
    IceWM whatever the other cases' desktop: this is about the X server, not the desktop."""
    processes = Processes()
    workdir = Path(tempfile.mkdtemp(prefix="pktn-no-alpha-"))
    try:
        display = Display(workdir, processes, desktop="icewm", server_args=("-extension", "Composite"))
        baseline = display.settled_screenshot()
        folder = workdir / "game"
        folder.mkdir()
        exe = folder / game.exe.name
        shutil.copy2(game.exe, exe)
        processes.start([str(exe)], env=display.env, log_path=workdir / "program.log", cwd=folder)
        ground = display.workarea[1] + display.workarea[3]
        for name, picture_file in BOARDS:
            size = harness.WINDOW_SIZES[name]

            def board():
                found = [w for w in display.program_windows(exe.name) if (w.width, w.height) == size]
                return found[0] if len(found) == 1 else None

            window = wait_for(board, what=f"the {name} without a visual with alpha")
            got = shapes.depth(display.name, window.id)
            check(got == 24, f"without a visual with alpha the {name} has depth {got}, not 24")
            opaque = game.picture(picture_file).opaque_pixels()
            shot = display.settled_screenshot()
            wrong = [
                (x, y)
                for y in range(window.height)
                for x in range(window.width)
                if window.y + y < ground
                and shot.pixel(window.x + x, window.y + y)
                != opaque.get((x, y), baseline.pixel(window.x + x, window.y + y))
            ]
            check(not wrong, f"the {name} without a visual with alpha is wrong at {wrong[:5]}")
    finally:
        processes.stop_all()
        shutil.rmtree(workdir, ignore_errors=True)


def stop_gauge_wide(game, bubble):
    """Stops the running gauge once it is 45 pixels wide or more: a hop beyond every board."""

    def wide():
        shot = bubble.shot()
        return shot if bubble.gauge(shot) >= 45 else None

    shot = wait_for(wide, interval=0, what="the gauge to reach 45 pixels")
    running_text = bubble.text(shot)
    bubble.press()
    shot = bubble.wait(
        lambda bubble, shot: not bubble.prompt_shown(shot), 'the "Click!" prompt to go at the launch'
    )
    return play.Launch(bubble.gauge(shot), running_text, bubble.text(shot))


if __name__ == "__main__":
    harness.main(
        [
            windows_have_a_visual_with_alpha,
            outside_the_shape_is_transparent,
            waiting_jumper_shows_nothing_above_the_taskbar,
            falling_jumper_shows_nothing_below_the_ground,
            without_a_visual_with_alpha_the_boards_show_as_before,
        ]
    )
