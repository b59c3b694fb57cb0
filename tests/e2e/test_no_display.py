"""Without a display of either kind the native program says so in one line on stderr and ends with exit
status 1: no crash, no core dump, no profile file. Neither an unset DISPLAY nor one that names
a display nobody serves gets further, nor a WAYLAND_DISPLAY that names no compositor."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import harness
from harness import check, log


def unserved_display():
    """A display name whose server socket does not exist."""
    number = 4711
    while Path(f"/tmp/.X11-unix/X{number}").exists():
        number += 1
    return f":{number}"


def run_without_display(exe, display, wayland=None):
    folder = Path(tempfile.mkdtemp(prefix="pktn-no-display-"))
    try:
        copy = folder / Path(exe).name
        shutil.copy2(exe, copy)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        if wayland is not None:
            env["WAYLAND_DISPLAY"] = wayland
        if display is not None:
            env["DISPLAY"] = display
        done = subprocess.run(
            [str(copy)], env=env, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
            timeout=30,
        )
        left = sorted(p.name for p in folder.iterdir() if p != copy)
        return done, left
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def says_so_and_ends(display, wayland=None):
    def case():
        done, left = run_without_display(harness.command_line_options().exe, display, wayland)
        said = done.stderr.decode(errors="replace").splitlines()
        log(f"exit status {done.returncode}, stderr {said}")
        check(done.returncode == 1, f"the program ended with {done.returncode}, not 1")
        check(len(said) == 1 and "display" in said[0], f"it said {said}, not one line")
        check(not done.stdout, f"it wrote {done.stdout!r} on stdout")
        check(not left, f"it left {left} beside itself")

    return case


if __name__ == "__main__":
    harness.main_without_game(
        [
            ("with no DISPLAY", says_so_and_ends(None)),
            ("with an unserved display", says_so_and_ends(unserved_display())),
            ("with a Wayland socket nobody serves", says_so_and_ends(None, "pktn-no-such-wayland")),
            (
                "with neither display served",
                says_so_and_ends(unserved_display(), "pktn-no-such-wayland"),
            ),
        ]
    )
