"""A whole game of three attempts, played by clicks on the bubble: each attempt ends where
the rules put the jumper and shows its points, the game's result follows the third, the
total lands in the profile file beside the program, and the next game begins."""

import datetime
import re

import harness
import play
from harness import check, log

GAME = {}
RECORD = re.compile(r"^ ?(\d+),,(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)$")


def whole_game_of_three_attempts(game):
    bubble = play.Bubble(game)
    GAME["bubble"] = bubble
    attempts, outcomes = [], []
    for number in (1, 2, 3):
        if number == 3:
            GAME["before_entry"] = datetime.datetime.now().replace(microsecond=0)
        # On Wayland the test sees the jumper only on the screen.
        seen = not harness.wayland_program()
        attempt = play.play_attempt(game, bubble, last=number == 3, jumper_in_sight=seen)
        check_end = play.check_end if seen else play.check_end_on_screen
        expected = check_end(game, f"attempt {number}", attempt)
        log(
            f"attempt {number}: gauge {attempt.gauge}, landing board at x={attempt.board.x}, "
            f"jumper {attempt.jumper}: {expected.points} points"
        )
        attempts.append(attempt)
        outcomes.append(expected)
    for a, b in ((0, 1), (0, 2), (1, 2)):
        same_points = outcomes[a].points == outcomes[b].points
        check(
            (attempts[a].end_text == attempts[b].end_text) == same_points,
            f"attempts {a + 1} and {b + 1} scored {outcomes[a].points} and {outcomes[b].points} "
            f"points, but the bubble showed {'different' if same_points else 'the same'} texts",
        )
        check(
            attempts[a].running_text != attempts[b].running_text,
            f"the bubble announced attempts {a + 1} and {b + 1} with the same text",
        )
    result = bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    game.screenshot("game-result.png")
    result_text = bubble.text(result)
    check(
        play.ink_columns(result_text) > play.ink_columns(attempts[2].end_text),
        "the game's result is no longer a text than the third attempt's points",
    )
    GAME.update(attempts=attempts, total=sum(o.points for o in outcomes), result=result_text)


def high_score_holds_the_total(game):
    check_total_kept(game.dir / "PKTN.ini")


def check_total_kept(ini):
    """The game just played is place 1, its only place, of the profile file ini."""
    check("total" in GAME, "no game was played")
    # Written before the result was shown.
    check(ini.exists(), f"the game's result is shown, but there is no {ini}")
    after = datetime.datetime.now().replace(microsecond=0)
    lines = ini.read_bytes().decode("latin-1").splitlines()
    check(lines[:1] == ["[Data]"], f"{ini} does not begin with the section [Data]: {lines}")
    entries = dict(line.split("=", 1) for line in lines[1:] if line)
    check(list(entries) == ["HISCORE1"], f"{ini} should hold place 1 only: {entries}")
    record = RECORD.match(entries["HISCORE1"])
    check(record, f"HISCORE1 is not a total and a date-time: {entries['HISCORE1']!r}")
    check(
        int(record.group(1)) == GAME["total"],
        f"HISCORE1 holds {record.group(1)}, but the attempts scored {GAME['total']} together",
    )
    made = datetime.datetime.strptime(record.group(2), "%Y/%m/%d %H:%M:%S")
    check(
        GAME["before_entry"] <= made <= after,
        f"HISCORE1 was made at {made}, not between {GAME['before_entry']} and {after}",
    )


def next_game_begins_at_attempt_one(game):
    check("attempts" in GAME, "no game was played")
    bubble = GAME["bubble"]
    shot = bubble.shot()
    check(bubble.prompt_shown(shot), 'the "Click!" prompt went away after the game')
    check(bubble.text(shot) == GAME["result"], "the game's result did not stay in the bubble")
    bubble.press()
    first = GAME["attempts"][0].running_text
    bubble.wait(
        lambda bubble, shot: bubble.text(shot) == first,
        "the bubble to announce the first attempt of the next game",
    )


if __name__ == "__main__":
    harness.main(
        [whole_game_of_three_attempts, high_score_holds_the_total, next_game_begins_at_attempt_one]
    )
