"""Usage: python3 scripts/game-picture.py PROGRAM OUT.png

A picture of a game as a player sees it, for the README: the Linux program on the end-to-end
tests' X desktop (Xvfb with IceWM and its taskbar at the bottom), an attempt played as the
tests play it, and the screen once the bird stands at the end of its walk on the landing board
with its points in the bubble (one attempt more where it fell)."""

import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402
import play  # noqa: E402


def main(program, out):
    with tempfile.TemporaryDirectory(prefix="pktn-picture-") as shots:
        game = harness.NativeGame.start(harness.parse_options(["--exe", program, "--shots", shots]))
        try:
            bubble = play.Bubble(game)
            for number in (1, 2):
                attempt = play.play_attempt(game, bubble)
                if play.outcome(attempt.gauge, attempt.board.x, attempt.board.width).stands:
                    break
            game.screenshot().save(Path(out).resolve())
        except harness.CheckFailed as failure:
            sys.exit(f"error: {failure}")
        finally:
            game.close()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
