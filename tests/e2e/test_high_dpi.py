"""The game at dots per inch where a pixel is not a whole number of twips (192 dpi: 7.5
twips, 168 dpi: 8.57; the prefix's LogPixels under Wine, Xft.dpi natively): the gauge
turns within 1 to 50 pixels, the hop comes down on the ground line and the attempt ends
where the rules of 96 dpi put it, with its points; so does the next, launched as soon as the
gauge runs, which mostly ends with the jumper standing in its final pose. Natively from 192 dpi
on all of it holds in the program's own pixels, each shown as a square of the screen's."""

import harness
import play
from harness import check, log

# Each dpi with the narrowest gauge the first attempt is launched with: a wide one has the gauge
# turn at 50 and the jumper slide far in 1-pixel steps, where a drift of a fraction of a pixel a
# step would show.
DPIS = ((192, 40), (168, 20))


def an_attempt_lands_and_scores_at(dpi, at_least):
    with harness.own_game(f"test_high_dpi-{dpi}", dpi=dpi) as game:
        bubble = play.Bubble(game)
        log(f"the bubble at {dpi} dpi: {bubble.window}")
        for name, gauge_at_least in (("first", at_least), ("second", 1)):
            attempt = play.finish(game, bubble, play.launch(game, bubble, gauge_at_least))
            game.screenshot(f"high-dpi-{dpi}-{name}-attempt.png")
            board = attempt.board
            check(board.width == 150, f"the {name} attempt's landing board is {board.width} pixels wide")
            expected = play.check_end(game, f"the {name} attempt at {dpi} dpi", attempt)
            log(f"{name}: gauge {attempt.gauge}, board at x={board.x}: {expected}, jumper {attempt.jumper}")


if __name__ == "__main__":
    harness.main_without_game(
        [
            (f"an attempt at {dpi} dpi", lambda dpi=dpi, at_least=at_least: an_attempt_lands_and_scores_at(dpi, at_least))
            for dpi, at_least in DPIS
        ]
    )
