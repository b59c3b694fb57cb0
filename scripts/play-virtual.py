"""Plays PKTN on a private virtual desktop (Xvfb with IceWM and its taskbar), for a machine
with no display: starts the native build/x11/PKTN, or PKTN.exe under Wine in the prefix
given, waits until the game's windows are up, saves a screenshot of the desktop, then stops
the game and the desktop (nobody could play on it)."""

import argparse
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, type=Path, help="build/x11/PKTN or PKTN.exe")
    parser.add_argument("--prefix", help="a booted Wine prefix, for PKTN.exe")
    parser.add_argument("--shot", required=True, type=Path, help="where the screenshot goes")
    options = parser.parse_args()
    exe = options.exe.resolve()
    native = harness.is_native(exe)
    if not native and not options.prefix:
        parser.error("PKTN.exe runs under Wine: --prefix is needed")
    processes = harness.Processes()
    with tempfile.TemporaryDirectory(prefix="pktn-play-") as workdir:
        try:
            display = harness.Display(workdir, processes)
            if native:
                command, env, log = [str(exe)], display.env, "program.log"
            else:
                env = harness.wine_env(options.prefix, display.name)
                command, log = ["wine", str(exe)], "wine.log"
            game = processes.start(command, env=env, log_path=Path(workdir) / log, cwd=exe.parent)
            boards = {harness.WINDOW_SIZES["FrmDisp"], harness.WINDOW_SIZES["frmPow"]}

            def boards_shown():
                if game.poll() is not None:
                    said = (Path(workdir) / log).read_text(errors="replace").strip()
                    raise harness.CheckFailed(f"{exe.name} ended (exit code {game.returncode}): {said}")
                shown = {(w.width, w.height) for w in display.program_windows(exe.name)}
                return boards <= shown

            harness.wait_for(boards_shown, what="the game's boards to be shown")
            shot = display.settled_screenshot()
            print(f"screenshot of the virtual desktop: {shot.save(options.shot)}")
        except harness.CheckFailed as failure:
            sys.exit(f"error: {failure}")
        finally:
            if not native:
                harness.stop_wine(options.prefix)
            processes.stop_all()


if __name__ == "__main__":
    main()
