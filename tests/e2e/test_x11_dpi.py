"""The native program takes the screen's dots per inch from the X resource Xft.dpi, as the
desktop's settings set it, and 96 where it is not set: at 120 dpi, 12 twips to the pixel,
the run-up board's window is 4500 / 12 pixels wide and 240 / 12 high, and still stands at
x 0 with its bottom edge two pixels below the taskbar's top edge."""

import shutil
import subprocess
import tempfile
from pathlib import Path

import harness
from harness import Display, Processes, check, log, wait_for

CASES = ((None, (300, 16)), (120, (375, 20)))


def board_at(dpi, size):
    processes = Processes()
    workdir = Path(tempfile.mkdtemp(prefix="pktn-dpi-"))
    try:
        display = Display(workdir, processes)
        if dpi is not None:
            subprocess.run(
                ["xrdb", "-merge"], env=display.env, input=f"Xft.dpi: {dpi}\n", text=True,
                check=True, timeout=60,
            )
        game = workdir / "game"
        game.mkdir()
        exe = game / Path(harness.command_line_options().exe).name
        shutil.copy2(harness.command_line_options().exe, exe)
        processes.start([str(exe)], env=display.env, log_path=workdir / "program.log", cwd=game)
        ground = display.workarea[1] + display.workarea[3]

        def board():
            found = [w for w in display.program_windows(exe.name) if (w.width, w.height) == size]
            return found[0] if len(found) == 1 else None

        shown = wait_for(board, what=f"a window of {size[0]}x{size[1]} at {dpi or 'no'} Xft.dpi")
        log(f"at {dpi or 'no'} Xft.dpi the run-up board is {shown}")
        check(
            (shown.x, shown.bottom) == (0, ground + 2),
            f"the run-up board {shown} does not stand at x=0 with its bottom at y={ground + 2}",
        )
    finally:
        processes.stop_all()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    harness.main_without_game(
        [
            (
                f"at {dpi} Xft.dpi" if dpi else "without Xft.dpi",
                lambda dpi=dpi, size=size: board_at(dpi, size),
            )
            for dpi, size in CASES
        ]
    )
