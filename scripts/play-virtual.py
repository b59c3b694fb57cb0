"""Plays PKTN.exe on a private virtual desktop (Xvfb with IceWM and its taskbar), for a
machine with no display: waits until the game's windows are up, saves a screenshot of
the desktop, then stops the game and the desktop (nobody could play on it)."""

import argparse
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, type=Path)
    parser.add_argument("--prefix", required=True, help="a booted Wine prefix")
    parser.add_argument("--shot", required=True, type=Path, help="where the screenshot goes")
    options = parser.parse_args()
    exe = options.exe.resolve()
    processes = harness.Processes()
    with tempfile.TemporaryDirectory(prefix="pktn-play-") as workdir:
        try:
            display = harness.Display(workdir, processes)
            env = harness.wine_env(options.prefix, display.name)
            game = processes.start(
                ["wine", str(exe)], env=env, log_path=Path(workdir) / "wine.log", cwd=exe.parent
            )
            boards = {harness.WINDOW_SIZES["FrmDisp"], harness.WINDOW_SIZES["frmPow"]}

            def boards_shown():
                if game.poll() is not None:
                    raise harness.CheckFailed(f"PKTN.exe ended (exit code {game.returncode})")
                shown = {(w.width, w.height) for w in display.program_windows(exe.name)}
                return boards <= shown

            harness.wait_for(boards_shown, what="the game's boards to be shown")
            shot = display.settled_screenshot()
            print(f"screenshot of the virtual desktop: {shot.save(options.shot)}")
        except harness.CheckFailed as failure:
            sys.exit(f"error: {failure}")
        finally:
            harness.stop_wine(options.prefix)
            processes.stop_all()


if __name__ == "__main__":
    main()
