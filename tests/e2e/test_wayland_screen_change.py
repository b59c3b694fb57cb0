"""The native program on sway when the output changes under it: while the game waits, its
output takes an 800x600 mode and then its 1024x768 one again, and during a hop it grows
again; every window of the game stands at once on the panel's new edge, drawn there and cut
there (the program repaints its surfaces before any press), and a press on the moved bubble
starts an attempt that plays to its points. On a sway of two outputs nested in another (sway
1.7 refuses to disable a headless output, "Failed to commit output"), the game's output is
unplugged, its window on the outer sway closed: the game moves to the output that is left, the
compositor's choice, onto its panel, and plays on there.

The helpers of the other files read a 1024x768 output against the desktop as it was before
the game started; here the outputs change, so the places are read off each screenshot: the
panel's edge, then the run-up board's and the bubble's pictures where the rules stand them."""

import harness
import play
from harness import check, log, wait_for
from wayland_display import PANEL_COLOUR, SCREEN
from wayland_screen import RUNUP, board_pixels

BUBBLE = (118, 49)  # at 96 dpi
BUBBLE_RIGHT, BUBBLE_ABOVE = 450, 48
TEXT_LINE, PROMPT, GAUGE_AT, PRESS_AT = play.bubble_parts(96)


def panel_edge(shot):
    """The top row of the panel along the shot's right edge, or None without a panel there."""
    x, y = shot.width - 1, shot.height - 1
    if shot.pixel(x, y) != PANEL_COLOUR:
        return None
    while y > 0 and shot.pixel(x, y - 1) == PANEL_COLOUR:
        y -= 1
    return y


class Output:
    """One output of the desktop as it is now: its size, its panel's edge, and what the game
    shows there, read off a screenshot."""

    def __init__(self, game, name):
        self.game, self.name = game, name
        game.use_output(name)
        self.shot = game.display.screenshot()
        self.edge = panel_edge(self.shot)

    def runup_misdrawn(self):
        """The run-up board's visible pixels that are not its picture standing at x=0, two
        pixels into the panel (its rows at and below the edge hidden)."""
        self.game.display.ground_y = self.edge
        pixels = board_pixels(self.game, RUNUP, 0, self.edge + 2)
        return [p for p, colour in pixels.items() if self.shot.pixel(*p) != colour]

    def panel_covered(self):
        """Pixels of the panel's rows the game drew over."""
        return [
            (x, y)
            for y in range(self.edge, self.shot.height)
            for x in range(0, 460)
            if self.shot.pixel(x, y) != PANEL_COLOUR
        ]

    def bubble_misplaced(self):
        """Whether the bubble does not show where the rules stand it: its four corners are of
        one colour, and the pixels diagonally outside them of another."""
        (x, y), (w, h) = self.bubble, BUBBLE
        corners = [(x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)]
        outside = [(x - 1, y - 1), (x + w, y - 1), (x - 1, y + h), (x + w, y + h)]
        fill = {self.shot.pixel(*p) for p in corners}
        return len(fill) != 1 or any(self.shot.pixel(*p) in fill for p in outside)

    @property
    def bubble(self):
        """The bubble's top-left corner where the rules stand it on this panel's edge."""
        return BUBBLE_RIGHT - BUBBLE[0], self.edge - BUBBLE_ABOVE - BUBBLE[1]

    def crop(self, rect):
        x, y = self.bubble
        x0, y0, x1, y1 = rect
        return tuple(self.shot.pixel(x + i, y + j) for j in range(y0, y1) for i in range(x0, x1))

    def gauge(self):
        (x, y), width = self.bubble, 0
        while width < play.GAUGE_MAX and self.shot.pixel(
                x + GAUGE_AT[0] + width, y + GAUGE_AT[1]) == play.RED:
            width += 1
        return width


def standing(game, name, when):
    """Waits until the output shows the run-up board standing on its panel's edge, the bubble
    where the rules stand it above that edge and nothing of the game over the panel; returns
    it."""

    def stands():
        output = Output(game, name)
        if output.edge is None or output.runup_misdrawn() or output.panel_covered():
            return None
        return None if output.bubble_misplaced() else output

    try:
        output = wait_for(stands, what=f"the run-up board on {name}'s panel edge {when}")
    except harness.CheckFailed as failure:
        game.screenshot(f"wayland-screen-change-{name}-failed.png")
        shot = game.display.screenshot()
        raise harness.CheckFailed(f"{failure}; the output is {shot.width}x{shot.height}") from None
    log(f"{when}: the game stands on {name}'s panel edge y={output.edge} "
        f"({output.shot.width}x{output.shot.height})")
    return output


def press_bubble(game, output):
    """A press on the bubble's text where it stands on the output now, through the probe's
    range, which sway spreads over the outputs as they are now."""
    outputs = game.display.sway_outputs()
    left = min(o["rect"]["x"] for o in outputs)
    top = min(o["rect"]["y"] for o in outputs)
    right = max(o["rect"]["x"] + o["rect"]["width"] for o in outputs)
    bottom = max(o["rect"]["y"] + o["rect"]["height"] for o in outputs)
    rect = next(o["rect"] for o in outputs if o["name"] == output.name)
    x = rect["x"] + output.bubble[0] + PRESS_AT[0]
    y = rect["y"] + output.bubble[1] + PRESS_AT[1]
    width, height = game.display.pointer_extent
    game.display.click_in_range(
        (x - left) * width // (right - left), (y - top) * height // (bottom - top)
    )


class Player:
    """Plays the game on one output, from the bubble as it shows there."""

    def __init__(self, game, name):
        self.game, self.name = game, name
        first = standing(game, name, "at start-up")
        self.prompt = first.crop(PROMPT)
        check(any(p != (255, 255, 255) for p in self.prompt), 'no "Click!" prompt at start-up')

    def wait(self, condition, what):
        def seen():
            output = Output(self.game, self.name)
            return output if condition(output) else None

        return wait_for(seen, what=what)

    def launch(self):
        """Two presses on the bubble: the gauge runs, then stops; returns once the bubble says
        the jumper flies, with the texts of both."""
        output = Output(self.game, self.name)
        before = output.crop(TEXT_LINE)
        press_bubble(self.game, output)
        widths = set()

        def gauge_runs(o):
            widths.add(o.gauge())
            return len(widths) >= 3 and o.crop(TEXT_LINE) != before

        running = self.wait(gauge_runs, "the gauge to run after a press on the bubble")
        running_text = running.crop(TEXT_LINE)
        press_bubble(self.game, running)
        flying = self.wait(lambda o: o.crop(TEXT_LINE) != running_text,
                           "the bubble to say the jumper flies")
        return flying.crop(TEXT_LINE), running_text

    def attempt_over(self, texts):
        """Waits until the bubble shows the attempt's points with the "Click!" prompt."""
        return self.wait(
            lambda o: o.crop(TEXT_LINE) not in texts and o.crop(PROMPT) == self.prompt,
            'the attempt\'s points with the "Click!" prompt',
        )

    def attempt(self, when):
        over = self.attempt_over(self.launch())
        check(not over.runup_misdrawn(), f"{when}: the run-up board left the panel's edge")
        self.game.screenshot(f"wayland-screen-change-{when.replace(' ', '-')}.png")
        log(f"{when}: an attempt played to its points")


def mode(game, output, size):
    """The output takes another mode, the pointer first moved off the game and the panel (the
    screenshots show it), to the output's top right corner as it will be."""
    width, _ = game.display.pointer_extent
    game.display.move_in_range(width - 1, 0)
    game.display.sway_command(f"output {output} mode {size[0]}x{size[1]}")


def shrunk_and_grown_while_waiting_and_mid_hop():
    with harness.own_game("test_wayland_screen_change") as game:
        name = game.display.names[0]
        player = Player(game, name)
        mode(game, name, (800, 600))
        shrunk = standing(game, name, "after the output took 800x600, before any press")
        check(shrunk.shot.width == 800, f"{name} is {shrunk.shot.width} wide, not 800")
        player.attempt("the attempt on the shrunk output")

        mode(game, name, SCREEN)
        standing(game, name, "after the output took 1024x768 again, before any press")
        player.attempt("the attempt on the grown output")

        mode(game, name, (800, 600))
        standing(game, name, "after the output took 800x600 once more")
        texts = player.launch()
        mode(game, name, SCREEN)
        standing(game, name, "after the output grew during the hop")
        player.attempt_over(texts)
        player.attempt("the attempt after the one in flight")


def the_games_output_unplugged():
    with harness.own_game("test_wayland_screen_change-unplugged", outputs=[1, 1], focus="WL-1",
                          nested=True) as game:
        player = Player(game, "WL-1")
        game.display.unplug("WL-1")
        player.name = "WL-2"
        standing(game, "WL-2", "after the game's output was unplugged")
        player.attempt("the attempt on the output left")


if __name__ == "__main__":
    harness.main_without_game([
        ("shrunk_and_grown_while_waiting_and_mid_hop", shrunk_and_grown_while_waiting_and_mid_hop),
        ("the_games_output_unplugged", the_games_output_unplugged),
    ])
