"""The speech bubble, the power gauge and the hop, as a player sees them: after start-up
the bubble stands above the boards with its texts and no jumper is shown; a click on the
bubble's text brings the jumper behind the taskbar and starts the gauge; clicks on
"Click!", on the gauge or on the bubble's background do nothing; a second click on the
text launches the jumper out from behind the taskbar onto the ground line."""

import time

import harness
from harness import check, log, wait_for

# The bubble's layout in pixels, relative to its window; rectangles are
# (left, top, right, bottom), right and bottom exclusive.
BUBBLE_SIZE = (118, 49)
WHOLE_BUBBLE = (0, 0, *BUBBLE_SIZE)
LABEL1_INSIDE = (9, 9, 112, 32)  # Label1 within its one-pixel border
LABEL2 = (80, 24, 105, 33)  # "Click!", drawn over Label1's lower right corner
GAUGE = (32, 40)  # Image1's top-left corner
TEXT_BOX = (8, 8, 113, 33)  # Label1 with its border, "Click!" over its corner
LABEL1_POINT = (20, 12)  # on Label1, clear of "Click!"
NOTHING_POINTS = {"Click!": (92, 28), "the gauge": (32, 41), "the background": (4, 44)}

RED, WHITE, DARK_RED, BLACK = (255, 0, 0), (255, 255, 255), (128, 0, 0), (0, 0, 0)
LAUNCH_POSE, SLIDING_POSE = (32, 32), (41, 32)  # sprites 2 and 3
# Mapped windows by size at start-up: the two boards and the bubble, nothing else.
STARTUP_WINDOWS = {(300, 16), (150, 16), BUBBLE_SIZE}
QUIET_SECONDS = 1.0  # how long "nothing happens" is watched


def is_dark(colour):
    return max(colour) < 128


def pixels(shot, bubble, rect, leave_out=None):
    left, top, right, bottom = rect
    for y in range(top, bottom):
        for x in range(left, right):
            if leave_out and leave_out[0] <= x < leave_out[2] and leave_out[1] <= y < leave_out[3]:
                continue
            yield (x, y), shot.pixel(bubble.x + x, bubble.y + y)


def label1_text(shot, bubble):
    """Label1's pixels inside its border, where "Click!" does not cover it."""
    return dict(pixels(shot, bubble, LABEL1_INSIDE, leave_out=LABEL2))


def dark_columns(area):
    return sorted({x for (x, _), colour in area.items() if is_dark(colour)})


def gauge_width(shot, bubble):
    """The gauge's width: red pixels in its top row from its left edge, after checking
    that its first column shows the strip's four rows."""
    x, y = bubble.x + GAUGE[0], bubble.y + GAUGE[1]
    column = [shot.pixel(x, y + row) for row in range(4)]
    check(
        column == [RED, WHITE, RED, DARK_RED],
        f"the gauge's first column shows {column}, not red, white, red and dark red",
    )
    width = 0
    while shot.pixel(x + width, y) == RED:
        width += 1
    return width


def point(bubble, offset):
    return (bubble.x + offset[0], bubble.y + offset[1])


def jumpers(game):
    """The jumper's mapped windows, in either pose."""
    poses = (LAUNCH_POSE, SLIDING_POSE)
    return [w for width, height in poses for w in game.find_windows(width=width, height=height)]


def watch_quietly(game, expect):
    """Checks for a while that what a screenshot and the jumper's windows show stays as
    `expect(shot, jumpers)` wants it."""
    until = time.monotonic() + QUIET_SECONDS
    while time.monotonic() < until:
        expect(game.screenshot(), jumpers(game))


# ---------------------------------------------------------------- cases


def startup_screen(game):
    bubble = game.window("FrmMbox")
    runup, landing = game.window("FrmDisp"), game.window("frmPow")
    ground = game.ground_y
    placed = (
        ("bubble", bubble, bubble.right == 450, "its right edge at x=450"),
        ("bubble", bubble, bubble.bottom == ground - 48, "its bottom 48 px above the ground"),
        ("run-up board", runup, runup.x == 0, "its left edge at x=0"),
        ("run-up board", runup, runup.bottom == ground + 2, "its bottom 2 px below ground"),
        ("landing board", landing, 180 <= landing.x <= 299, "its left edge at x=180 to 299"),
        ("landing board", landing, landing.bottom == ground + 2, "its bottom 2 px below ground"),
    )
    for what, window, holds, wanted in placed:
        check(holds, f"the {what} {window} does not have {wanted} (ground line y={ground})")
    sizes = {(w.width, w.height) for w in game.windows()}
    check(
        sizes == STARTUP_WINDOWS,
        f"the program shows windows of the sizes {sorted(sizes)}, not just the boards and the "
        f"bubble {sorted(STARTUP_WINDOWS)}: the jumper or a stray window is shown",
    )

    shot = game.wait_stable()
    game.screenshot("bubble-startup.png")
    text = dark_columns(label1_text(shot, bubble))
    check(text, "Label1 shows no dark pixel inside its border: its text is not drawn")
    middle = (text[0] + text[-1]) / 2
    label_middle = (LABEL1_INSIDE[0] + LABEL1_INSIDE[2] - 1) / 2
    check(
        abs(middle - label_middle) <= 3,
        f"Label1's text spans x={text[0]}..{text[-1]}, not centred on x={label_middle}",
    )
    prompt = [p for p, colour in pixels(shot, bubble, LABEL2) if is_dark(colour)]
    check(prompt, '"Click!" shows no dark pixel: the prompt is not drawn')
    width = gauge_width(shot, bubble)
    check(width == 25, f"the gauge is {width} px wide at start-up, not 25")


def small_texts_are_drawn_crisp(game):
    """As Windows draws them at these sizes, the bubble's small texts are hinted and not
    smoothed: "Click!" (9 pixels) shows only the text's black and its white, no grey at the
    edges of a stem, in both programs. The native program draws "ﾋﾟｺﾀﾝ" (13 pixels) so too, as
    its font asks below 17 pixels; Wine smooths the face it puts in place of the Japanese one."""
    bubble = game.window("FrmMbox")
    shot = game.wait_stable()
    game.screenshot("bubble-texts.png")
    areas = [('"Click!"', LABEL2)]
    if harness.native_program():
        areas.append(("the text box with Label1's text", TEXT_BOX))
    for what, rect in areas:
        area = dict(pixels(shot, bubble, rect))
        others = sorted(set(area.values()) - {BLACK, WHITE})
        check(
            not others,
            f"{what} shows {len(others)} colours besides black and white, such as "
            f"{others[:5]}: it is smoothed",
        )
        check(BLACK in area.values(), f"{what} shows no black pixel")


def clicks_beside_the_text_do_nothing_while_idle(game):
    bubble = game.window("FrmMbox")
    before = dict(pixels(game.wait_stable(), bubble, WHOLE_BUBBLE))
    for offset in NOTHING_POINTS.values():
        game.click(*point(bubble, offset))

    where = ", ".join(NOTHING_POINTS)

    def unchanged(shot, shown):
        changed = [p for p, colour in pixels(shot, bubble, WHOLE_BUBBLE) if colour != before[p]]
        check(not shown, f"clicks on {where} brought the jumper {shown}")
        check(not changed, f"clicks on {where} changed the bubble at {changed[:5]}")

    watch_quietly(game, unchanged)


def click_on_the_text_starts_the_gauge(game):
    bubble = game.window("FrmMbox")
    game.before_attempt = game.wait_stable()
    idle_text = label1_text(game.before_attempt, bubble)
    game.click(*point(bubble, LABEL1_POINT))
    jumper = game.window(width=LAUNCH_POSE[0], height=LAUNCH_POSE[1])
    check(
        (jumper.x, jumper.y) == (100, game.ground_y),
        f"the waiting jumper is at ({jumper.x}, {jumper.y}), not at (100, {game.ground_y}) "
        "with its top on the ground line",
    )
    landing = game.window("frmPow")
    check(180 <= landing.x <= 299, f"the landing board moved to x={landing.x}, not 180 to 299")

    widths = []

    def two_widths():
        widths.append(gauge_width(game.screenshot(), bubble))
        return len(set(widths)) >= 2

    game.wait_for(two_widths, what=f"the gauge to change width (seen: {widths})")
    log(f"gauge widths seen: {widths}")
    check(all(1 <= w <= 50 for w in widths), f"gauge widths outside 1..50 px: {widths}")
    attempt_text = label1_text(game.screenshot("bubble-gauge.png"), bubble)
    check(attempt_text != idle_text, "Label1's text did not change when the attempt began")
    check(dark_columns(attempt_text), "Label1 shows no text during the gauge")


def waiting_jumper_is_hidden_behind_the_taskbar(game):
    """As on Windows, the jumper waits behind the taskbar: while the gauge swings, no pixel
    where its window lies differs from the screen before the attempt."""
    bubble = game.window("FrmMbox")
    jumper = game.window(width=LAUNCH_POSE[0], height=LAUNCH_POSE[1])
    before = game.before_attempt
    area = [
        (x, y)
        for y in range(max(jumper.y, 0), min(jumper.bottom, before.height))
        for x in range(max(jumper.x, 0), min(jumper.right, before.width))
    ]
    check(area, f"the waiting jumper {jumper} lies off the screen")
    widths = set()

    def hidden(shot, shown):
        check(len(shown) == 1, f"the jumper's windows are {shown}, not the one waiting")
        showing = [p for p in area if shot.pixel(*p) != before.pixel(*p)]
        check(
            not showing,
            f"{len(showing)} of the {len(area)} pixels of the waiting jumper's window on the "
            f"screen differ from the screen before the attempt, first: {showing[:5]}",
        )
        widths.add(gauge_width(shot, bubble))

    watch_quietly(game, hidden)
    game.screenshot("bubble-jumper-hidden.png")
    check(len(widths) >= 2, f"the gauge stood at {widths} px while the jumper was watched")


def clicks_beside_the_text_do_not_launch(game):
    bubble = game.window("FrmMbox")
    for offset in NOTHING_POINTS.values():
        game.click(*point(bubble, offset))
    widths = set()

    def waiting(shot, shown):
        places = [(j.width, j.height, j.x, j.y) for j in shown]
        check(
            places == [(*LAUNCH_POSE, 100, game.ground_y)],
            f"after clicks on {', '.join(NOTHING_POINTS)} the jumper is {places}, "
            "not waiting behind the taskbar",
        )
        widths.add(gauge_width(shot, bubble))

    watch_quietly(game, waiting)
    check(len(widths) >= 2, f"the gauge stood at {widths} px after clicks beside the text")


def second_click_launches_the_hop(game):
    bubble = game.window("FrmMbox")
    jumper = game.window(width=LAUNCH_POSE[0], height=LAUNCH_POSE[1])
    gauge_text = label1_text(game.screenshot(), bubble)
    game.click(*point(bubble, LABEL1_POINT))

    seen = []

    def landed():
        now = game.display.look(jumper)
        seen.append((now.width, now.height, now.x, now.y))
        return (now.width, now.height) == SLIDING_POSE

    wait_for(landed, interval=0, what="the jumper to land in its sliding pose")
    in_the_air = [s for s in seen if (s[0], s[1]) == LAUNCH_POSE and s[3] < game.ground_y]
    check(
        in_the_air,
        f"the jumper never showed above the taskbar (ground y={game.ground_y}) before it "
        f"landed; its looks: {seen}",
    )
    log(f"{len(seen)} looks at the jumper, {len(in_the_air)} in the air, highest top "
        f"y={min(s[3] for s in in_the_air)}")
    width, height, x, y = seen[-1]
    check(
        y + height == game.ground_y,
        f"the jumper landed with its bottom at y={y + height}, not on the ground line "
        f"y={game.ground_y}",
    )
    # The weakest hop takes 17 ticks of 2 px to the right from x=100.
    check(x >= 134, f"the jumper landed at x={x}, not at least 34 px right of its start at 100")

    jump_text = label1_text(game.screenshot("bubble-hop.png"), bubble)
    check(jump_text != gauge_text, "Label1's text did not change at the launch")
    check(dark_columns(jump_text), "Label1 shows no text after the launch")


if __name__ == "__main__":
    harness.main(
        [
            startup_screen,
            small_texts_are_drawn_crisp,
            clicks_beside_the_text_do_nothing_while_idle,
            click_on_the_text_starts_the_gauge,
            # Under Wine every window stands in front of the taskbar.
            *([waiting_jumper_is_hidden_behind_the_taskbar] if harness.native_program() else []),
            clicks_beside_the_text_do_not_launch,
            second_click_launches_the_hop,
        ]
    )
