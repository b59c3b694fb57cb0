"""The native program ended from outside, as the end of a session ends PKTN.exe on Windows:
SIGTERM, SIGINT or SIGHUP in the middle of a hop ends the process within half a second with
exit status 0, no window of it left on the display and the profile file as it was (none, or
the one placed there); SIGTERM in
the pause after a game's last attempt ends it within half a second too, the finished game
entered in the file first, also after a menu opened and closed in that pause; the X server going away in mid-game ends it within a second, with
no crash and no file; going away in one of the game's one-second pauses, after a landing or
after a game's last attempt, it ends the program within a tenth of a second, the finished game
entered first."""

import re
import signal
import time

import harness
import menus
import play
from harness import check, log, wait_for

RECORD = re.compile(r"^HISCORE([1-5])= ?(\d+),,\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$")
# Games played for a signal that falls in the pause: on a loaded machine the pause may be
# over before the signal is sent, and a later game tries again.
PAUSE_TRIES = 3
# How soon the program ends once the display has gone in a pause of the game's.
DISPLAY_GONE_IN_A_PAUSE = 0.1
# The jumper seen at its slide's end this soon after a look that did not see it there, and
# still there this long but no longer, stands in the second-long pause after the landing: the
# slide's last tick comes at most a tenth of a second before the pause.
LANDING_LOOKS = 0.3
STILL_IN_THE_PAUSE = (0.2, 0.5)
# The signals sent in mid-hop, each with the profile file beside the program (None: none).
FIVE_PLACES = b"".join(
    b"HISCORE%d=%d,,2004/05/0%d 12:34:56\r\n" % (n, 100 - 10 * n, n) for n in range(1, 6)
)
IN_MID_HOP = (
    (signal.SIGTERM, None),
    (signal.SIGINT, None),
    (signal.SIGHUP, b"[Data]\r\n" + FIVE_PLACES),
)


def ends_within(game, act, how, seconds):
    # Timed from the moment the act is done: the X server may take its time to end.
    act()
    started = time.monotonic()
    wait_for(lambda: not game.running(), 10, interval=0.01, what=f"{how} to end the program")
    took = time.monotonic() - started
    code = game.process.returncode
    log(f"{how}: the program ended {took:.2f} s after it with exit status {code}")
    check(took <= seconds, f"the program ended {took:.2f} s after {how}, not within {seconds} s")
    return code


def check_no_window_left(game):
    wait_for(
        lambda: not [w for w in game.display.tree() if game.exe.name.lower() in w.wm_class.lower()],
        timeout=5,
        what="the program's windows to leave the display",
    )


def signal_in_mid_hop(sig, placed, seen=True):
    """The case of one row of IN_MID_HOP; `seen`: whether the test sees the program's windows
    (not on Wayland)."""

    def case(game):
        ini = game.dir / "PKTN.ini"
        if placed is not None:
            ini.write_bytes(placed)
        bubble = play.Bubble(game)
        # A wide gauge makes a hop of more than half a second.
        launched = play.launch(game, bubble, at_least=40, jumper_in_sight=seen)
        at = f"at the jumper {play.jumper(game)}" if seen else "in the hop"
        log(f"{sig.name} {at} (gauge {launched.gauge} pixels)")
        code = ends_within(game, lambda: game.process.send_signal(sig), f"{sig.name} during the hop", 0.5)
        check(code == 0, f"the program ended with exit status {code} after {sig.name}, not 0")
        if placed is None:
            check(not ini.exists(), f"ending an unfinished game wrote {ini}")
        else:
            check(ini.read_bytes() == placed, f"ending an unfinished game changed {ini}")
        if seen:
            check_no_window_left(game)

    case.__name__ = f"{sig.name.lower()}_in_mid_hop_ends_the_program"
    return case


def stored_totals(ini):
    """The totals in the file, place by place; the file must hold nothing but the list."""
    lines = ini.read_bytes().decode("latin-1").splitlines()
    check(lines[:1] == ["[Data]"], f"{ini} does not begin with the section [Data]: {lines}")
    records = [RECORD.match(line) for line in lines[1:]]
    check(all(records), f"{ini} holds more than score records: {lines}")
    places = [int(r.group(1)) for r in records]
    check(places == list(range(1, len(places) + 1)), f"{ini} holds the places {places}")
    return [int(r.group(2)) for r in records]


def sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first(game):
    sigterm_in_the_pause(game, lambda: game.window("frmPow"))
    check_no_window_left(game)


def sigterm_in_the_pause(game, landing_board, seen=True):
    end_in_the_pause(
        game, landing_board, lambda: game.process.send_signal(signal.SIGTERM), "SIGTERM", 0.5, seen
    )


def end_in_the_pause(game, landing_board, act, how, seconds, seen=True):
    """Plays games until act() is done in the pause after a game's last attempt, the landing
    board of the attempt under way found by landing_board(), and checks that the program ends
    within `seconds` with the game entered; `seen` as for signal_in_mid_hop."""
    bubble = play.Bubble(game)
    ini = game.dir / "PKTN.ini"
    totals = []
    for number in range(1, PAUSE_TRIES + 1):
        total = 0
        for attempt in (1, 2):
            a = play.play_attempt(game, bubble, jumper_in_sight=seen)
            total += play.outcome(a.gauge, a.board.x, a.board.width).points
        before = ini.read_bytes() if ini.exists() else None
        launched = play.launch(game, bubble, jumper_in_sight=seen)
        board = landing_board()
        total += play.outcome(launched.gauge, board.x, board.width).points
        totals.append(total)
        # The last attempt's points stand for a second before the game is entered.
        bubble.wait(
            lambda bubble, shot: bubble.text(shot) not in (launched.text, launched.running_text),
            "the last attempt's points in the bubble",
        )
        if (ini.read_bytes() if ini.exists() else None) == before:
            break
        log(f"game {number}: entered before the signal could be sent; playing another")
        play.finish(game, bubble, launched, last=True, jumper_in_sight=seen)
        bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    else:
        check(False, f"the pause after the last attempt was missed in {PAUSE_TRIES} games")
    code = ends_within(game, act, f"{how} in the pause", seconds)
    check(code == 0, f"the program ended with exit status {code} after {how}, not 0")
    check(ini.exists(), f"the finished game (total {totals[-1]}) was not entered: no {ini}")
    check(
        stored_totals(ini) == sorted(totals, reverse=True)[:5],
        f"{ini} holds the totals {stored_totals(ini)}; the games made {totals}",
    )


def sigterm_after_a_menu_in_the_pause_ends_the_program(game):
    """The right click comes while the pause sleeps: the messages the pause then pumps open the
    menu, whose own loop takes the click's release. Once Escape has closed it the pause must go
    on, not wait for a message that has been taken."""
    bubble = play.Bubble(game)
    for attempt in (1, 2):
        play.play_attempt(game, bubble)
    launched = play.launch(game, bubble)
    game.window("frmPow")
    bubble.wait(
        lambda bubble, shot: bubble.text(shot) not in (launched.text, launched.running_text),
        "the last attempt's points in the bubble",
    )
    game.click(*menus.label1_point(game), button=3)
    wait_for(lambda: menus.is_open(game), what="the menu to open in the pause")
    menus.dismiss(game)
    code = ends_within(
        game,
        lambda: game.process.send_signal(signal.SIGTERM),
        "SIGTERM after the menu in the pause",
        0.5,
    )
    check(code == 0, f"the program ended with exit status {code} after SIGTERM, not 0")


def losing_the_x_server_ends_the_program(game):
    bubble = play.Bubble(game)
    bubble.press()
    wait_for(lambda: play.jumper(game), what="the attempt to begin")
    code = ends_within(
        game, lambda: game.processes.stop(game.display.xvfb), "the end of the X server", 1.0
    )
    check(code >= 0, f"the program was ended by signal {-code} when the X server went away")
    ini = game.dir / "PKTN.ini"
    check(not ini.exists(), f"ending an unfinished game wrote {ini}")


def losing_the_x_server_in_the_pause_after_a_game_enters_the_game_first(game):
    end_in_the_pause(
        game,
        lambda: game.window("frmPow"),
        lambda: game.processes.stop(game.display.xvfb),
        "the end of the X server",
        DISPLAY_GONE_IN_A_PAUSE,
    )


def in_the_pause_after_the_landing(game, end):
    """Follows the jumper to its slide's end at x=`end`; how long it has stood there when it is
    in the pause that follows, or None when the looks came too late to say so."""
    looks = []  # (time, the jumper's geometry), the last ones those at the slide's end
    verdict = []

    def judged():
        jumper = play.jumper(game)
        look = (time.monotonic(), play.geometry(jumper))
        if jumper is None or jumper.x != end:
            looks[:] = [look]
            return False
        looks.append(look)
        if len(looks) < 2 or looks[1][0] - looks[0][0] > LANDING_LOOKS or look[1] != looks[1][1]:
            # Came there unseen, no telling how long ago; or the walk has begun.
            return verdict.append(None) or True
        still = look[0] - looks[1][0]
        if still >= STILL_IN_THE_PAUSE[0]:
            return verdict.append(still if still <= STILL_IN_THE_PAUSE[1] else None) or True
        return False

    wait_for(judged, interval=0, what=f"the jumper to stand at its slide's end x={end}")
    return verdict[0]


def losing_the_x_server_in_the_pause_after_a_landing_ends_the_program(game):
    bubble = play.Bubble(game)
    for number in range(1, 3 * PAUSE_TRIES + 1):
        launched = play.launch(game, bubble)
        board = game.window("frmPow")
        if play.outcome(launched.gauge, board.x, board.width).stands:
            still = in_the_pause_after_the_landing(game, play.slide_end(launched.gauge))
            if still is not None:
                log(f"attempt {number}: the jumper has stood at its slide's end for {still:.2f} s")
                break
        log(f"attempt {number}: no landing seen as it came; playing another")
        play.finish(game, bubble, launched, last=number % 3 == 0)
        if number % 3 == 0:
            bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    else:
        check(False, f"no landing was seen as it came in {3 * PAUSE_TRIES} attempts")
    code = ends_within(
        game,
        lambda: game.processes.stop(game.display.xvfb),
        "the end of the X server in the pause after a landing",
        DISPLAY_GONE_IN_A_PAUSE,
    )
    check(code == 0, f"the program ended with exit status {code} when the X server went away")


if __name__ == "__main__":
    harness.main(
        [
            *(signal_in_mid_hop(*row) for row in IN_MID_HOP),
            sigterm_in_the_pause_after_the_last_attempt_enters_the_game_first,
            sigterm_after_a_menu_in_the_pause_ends_the_program,
            losing_the_x_server_ends_the_program,
            losing_the_x_server_in_the_pause_after_a_game_enters_the_game_first,
            losing_the_x_server_in_the_pause_after_a_landing_ends_the_program,
        ],
        fresh_game=True,
    )
