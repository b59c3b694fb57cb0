"""Playing the game as a player does: the bubble's parts on the screen, the jumper, and
one attempt from the first click on the bubble's text to the points.

    bubble = Bubble(game)                    # after start-up, "Click!" showing
    attempt = play_attempt(game, bubble)     # click, gauge, click, hop, slide, end
    attempt.gauge, attempt.board, attempt.jumper, attempt.end_text
    launched = launch(game, bubble, 30)      # the two clicks; the jumper is on its way
    attempt = finish(game, bubble, launched) # the rest of the attempt
    total = play_game(game, bubble)          # three attempts and the result; their points
    outcome(attempt.gauge, attempt.board.x)  # what the rules make of them
    check_end(game, "attempt 1", attempt)    # the jumper ends as they say; the outcome

Places and sizes here are in the program's own pixels (game.pixels), at the dpi it draws at;
the screenshots are read through them.
"""

import time
from dataclasses import dataclass

from harness import check, twips_to_pixels, wait_for

# Inside the bubble, in pixels at 96 dpi (bubble_parts gives them at any dpi): the part of the
# framed text box above the "Click!" prompt, where one line of text stands, the prompt, and the
# gauge's top (red) row.
TEXT_LINE = (9, 9, 111, 24)
PROMPT = (80, 24, 104, 32)
GAUGE_LEFT, GAUGE_ROW, GAUGE_MAX = 32, 40, 58
RED = (255, 0, 0)
# Where a press starts or stops an attempt: on the text box, away from the prompt.
PRESS_AT = (20, 16)


def bubble_parts(dpi):
    """TEXT_LINE, PROMPT, (GAUGE_LEFT, GAUGE_ROW) and PRESS_AT at a screen's dpi, from the
    bubble's controls in twips (Label1 120, 120, 1575 x 375; Label2 1200, 360, 375 x 135;
    Image1 at 480, 600): the text box inside Label1's border down to the prompt, the prompt
    less Label1's bottom border, the gauge's corner."""

    def px(twips):
        return twips_to_pixels(twips, dpi)

    label1 = (px(120), px(120), px(120) + px(1575), px(120) + px(375))
    label2 = (px(1200), px(360), px(1200) + px(375), px(360) + px(135))
    text_line = (label1[0] + 1, label1[1] + 1, label1[2] - 2, label2[1])
    prompt = (label2[0], label2[1], label2[2] - 1, label2[3] - 1)
    return text_line, prompt, (px(480), px(600)), (px(300), px(240))

# The boards and the jumper as the rules size them, in pixels.
JUMPER_START_X = 100
JUMPER_HEIGHT = 32
LAUNCH_WIDTH = 32
WALK_WIDTH = 32
MISS_MARGIN = 22
WALK_MARGIN = 6
FALL = 17


class Bubble:
    """The speech bubble: its text, its "Click!" prompt and its gauge, read off screenshots."""

    def __init__(self, game):
        self.game = game
        self.moved()
        parts = bubble_parts(game.drawn_dpi)
        self.text_line, self.prompt_rect, self.gauge_at, self.press_at = parts
        shot = game.wait_stable()
        # The prompt looks the same whenever it shows: it is drawn over the text box.
        self.prompt = self.crop(shot, self.prompt_rect)
        check(
            any(value != 255 for row in self.prompt for value in row),
            'the bubble shows no "Click!" prompt after start-up',
        )

    def shot(self):
        return self.game.screenshot()

    def moved(self):
        """Follows the bubble to where it stands now (its pictures stay the same)."""
        self.window = self.game.pixels.window(self.game.window("FrmMbox"))

    def crop(self, shot, rect):
        """The screen's pixels of a rectangle given relative to the bubble's top-left corner."""
        x0, y0, x1, y1 = rect
        x, y = self.window.x, self.window.y
        return self.game.pixels.crop(shot, (x + x0, y + y0, x + x1, y + y1))

    def wait(self, condition, what):
        """Waits for a screenshot on which condition(bubble, shot) holds, and returns it."""

        def seen():
            shot = self.shot()
            return shot if condition(self, shot) else None

        return wait_for(seen, what=what)

    def prompt_shown(self, shot):
        return self.crop(shot, self.prompt_rect) == self.prompt

    def text(self, shot):
        """The line of text in the text box, above the prompt."""
        return self.crop(shot, self.text_line)

    def gauge(self, shot):
        """The gauge's width in pixels: the run of red from its left end on its top row."""
        width = 0
        left, row = self.gauge_at
        pixels = self.game.pixels
        while width < GAUGE_MAX and (
            pixels.colour(shot, self.window.x + left + width, self.window.y + row) == RED
        ):
            width += 1
        return width

    def press(self, button=1):
        x, y = self.press_at
        self.game.click(*self.game.pixels.centre(self.window.x + x, self.window.y + y), button)


def ink_columns(text):
    """How many columns of a text image hold anything darker than light grey."""
    columns = set()
    for row in text:
        for x in range(len(row) // 3):
            if max(row[x * 3 : x * 3 + 3]) < 160:
                columns.add(x)
    return len(columns)


def jumper(game):
    """The jumper's window: the program's mapped window with a jumper's height that is
    neither board nor bubble, or None."""
    found = [
        w
        for w in game.windows()
        if w.height == JUMPER_HEIGHT * game.scale
        and (w.width, w.height) not in game.window_sizes.values()
    ]
    return game.pixels.window(found[0]) if len(found) == 1 else None


def standing_jumper(game, quiet=0.4, timeout=None):
    """Waits until the jumper's window is in the same place twice `quiet` seconds apart."""
    last = [jumper(game)]

    def same():
        time.sleep(quiet)
        window = jumper(game)
        stable = window is not None and geometry(window) == geometry(last[0])
        last[0] = window
        return window if stable else None

    return wait_for(same, timeout, interval=0, what="the jumper to stand still")


@dataclass
class Launch:
    gauge: int  # the gauge's width when it was stopped, in pixels
    running_text: tuple  # the bubble's text while the gauge ran
    text: tuple  # the bubble's text from the launch on


@dataclass
class Attempt(Launch):
    board: object = None  # the landing board where the attempt put it
    jumper: object = None  # the jumper where the attempt left it
    end_text: tuple = ()  # the bubble's text when the attempt was over
    shot: object = None  # the screen at the end


def geometry(window):
    return None if window is None else (window.x, window.y, window.width, window.height)


def launch(game, bubble, at_least=1, jumper_in_sight=True, while_waiting=None):
    """Starts an attempt with a click on the bubble's text and stops the gauge with a
    second one once it has been seen at least `at_least` pixels wide (a wide gauge makes a
    long hop and slide; the gauge moves on a little before the click arrives). Returns as
    soon as the bubble shows the launch: the hop is just beginning. Below a ground line on the
    screen's bottom the waiting jumper is out of sight (Wine maps no window wholly off the
    screen): then jumper_in_sight=False. `while_waiting(shot)`, when given, looks at the
    screen while the gauge runs, before the second click."""
    before = bubble.text(bubble.shot())
    bubble.press()
    # The gauge runs once the jumper waits behind the taskbar and the bar changes width.
    widths = set()

    def gauge_runs():
        shot = bubble.shot()
        widths.add(bubble.gauge(shot))
        if len(widths) < 3 or (jumper_in_sight and jumper(game) is None):
            return None
        return shot if bubble.gauge(shot) >= at_least else None

    shot = wait_for(gauge_runs, what="the gauge to run after a click on the bubble's text")
    running_text = bubble.text(shot)
    check(running_text != before, "the bubble's text did not change when the gauge started")
    if while_waiting:
        while_waiting(shot)
    return stop_gauge(bubble, running_text)


def stop_gauge(bubble, running_text):
    """The click that stops the running gauge; returns as soon as the bubble shows the launch."""
    bubble.press()
    shot = bubble.wait(
        lambda bubble, shot: not bubble.prompt_shown(shot),
        'the "Click!" prompt to go when the gauge was stopped',
    )
    gauge = bubble.gauge(shot)
    check(1 <= gauge <= 50, f"the stopped gauge is {gauge} pixels wide, not 1 to 50")
    return Launch(gauge, running_text, bubble.text(shot))


def finish(game, bubble, launched, last=False, jumper_in_sight=True):
    """Waits for the end of a launched attempt: its points in the bubble and the "Click!"
    prompt back, or after the last attempt of a game the points alone (the game's result
    and the prompt follow a second later); then for the jumper to stand still, when the test
    can see its window (jumper_in_sight)."""

    def over():
        shot = bubble.shot()
        if bubble.text(shot) in (launched.text, launched.running_text):
            return None
        return shot if last or bubble.prompt_shown(shot) else None

    shot = wait_for(over, what="the attempt to end with its points in the bubble")
    standing = standing_jumper(game) if jumper_in_sight else None
    check(
        bubble.gauge(bubble.shot()) == launched.gauge,
        "the gauge changed width after it was stopped",
    )
    return Attempt(
        **vars(launched),
        board=game.pixels.window(game.window("frmPow")),
        jumper=standing,
        end_text=bubble.text(shot),
        shot=shot,
    )


def play_attempt(game, bubble, last=False, jumper_in_sight=True):
    """One attempt, played by two clicks on the bubble's text."""
    launched = launch(game, bubble, jumper_in_sight=jumper_in_sight)
    return finish(game, bubble, launched, last, jumper_in_sight)


def play_game(game, bubble):
    """Three attempts and the game's result; returns the total the rules give them."""
    total = 0
    for number in (1, 2, 3):
        attempt = play_attempt(game, bubble, last=number == 3)
        total += outcome(attempt.gauge, attempt.board.x, attempt.board.width).points
    bubble.wait(Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    return total


@dataclass
class Outcome:
    points: int
    stands: bool
    x: int  # where the jumper's window ends, when it stands


def slide_end(gauge):
    """Where the hop and the slide carry the jumper's window: 5 x gauge + 146 pixels on."""
    return JUMPER_START_X + 5 * gauge + 146


def in_the_hop(jumper, gauge):
    """The jumper in its launch pose, set off from its start and short of its landing."""
    return (
        jumper is not None
        and jumper.width == LAUNCH_WIDTH
        and JUMPER_START_X < jumper.x < slide_end(gauge)
    )


def outcome(gauge, board_x, board_width=150):
    """The points and the jumper's end as the rules give them: beyond the miss line it
    falls, otherwise it walks 2 pixels a step, for 2 points each, until it is past the
    walk limit."""
    if slide_end(gauge) > board_x + board_width - MISS_MARGIN:
        return Outcome(0, False, None)
    limit = board_x + board_width - WALK_WIDTH + WALK_MARGIN
    x, steps = slide_end(gauge), 0
    while x <= limit:
        x += 2
        steps += 1
    return Outcome(max(0, 100 - 2 * steps), True, x)


def check_end(game, name, attempt):
    """Checks that the jumper stands in its final pose where the rules end its walk, or
    has slid off the landing board and sunk behind the taskbar; returns the outcome."""
    jumper, board, pixels = attempt.jumper, attempt.board, game.pixels
    expected = outcome(attempt.gauge, board.x, board.width)
    said = f"{name} (gauge {attempt.gauge} pixels, landing board at x={board.x})"
    if expected.stands:
        check(
            (jumper.x, jumper.bottom) == (expected.x, pixels.ground_y),
            f"{said}: the jumper should end standing at x={expected.x} on the taskbar's top edge "
            f"y={pixels.ground_y}; it ends at {jumper}",
        )
        shown = attempt.shot
        wrong = [
            (x, y)
            for (x, y), colour in game.picture("sprite8.bmp").opaque_pixels().items()
            if jumper.y + y < board.y and pixels.colour(shown, jumper.x + x, jumper.y + y) != colour
        ]
        check(not wrong, f"{said}: the standing jumper is not in its final pose at {wrong[:5]}")
    else:
        miss_line = board.x + board.width - MISS_MARGIN
        check(
            jumper.x > miss_line and jumper.bottom == pixels.ground_y + FALL,
            f"{said}: the jumper should have slid past x={miss_line} and sunk {FALL} "
            f"pixels behind the taskbar; it ends at {jumper}",
        )
    return expected


def check_end_on_screen(game, name, attempt):
    """check_end where the test sees no window of the jumper (Wayland): a jumper that stands
    shows its final pose where the rules end its walk; returns the outcome."""
    board, pixels = attempt.board, game.pixels
    expected = outcome(attempt.gauge, board.x, board.width)
    if expected.stands:
        shown = game.wait_stable()
        top = pixels.ground_y - JUMPER_HEIGHT
        wrong = [
            (x, y)
            for (x, y), colour in game.picture("sprite8.bmp").opaque_pixels().items()
            if top + y < board.y and pixels.colour(shown, expected.x + x, top + y) != colour
        ]
        check(
            not wrong,
            f"{name} (gauge {attempt.gauge} pixels, landing board at x={board.x}): the jumper "
            f"does not stand in its final pose at x={expected.x} on the panel's edge: {wrong[:5]}",
        )
    return expected
