"""Ending the program: "終了" chosen from the popup menu in the middle of a hop, and
Alt+F4 on the bubble (SIGTERM for the native program), each end the process within a second,
leave no process of the program (in its Wine prefix) and no window of it on the display, and
write no profile file."""

import os
import signal
import time

import harness
import menus
import play
from harness import CheckFailed, check, log, wait_for

# Attempts in which the popup menu is opened until it opens in the middle of a hop: those of
# one game, which is never finished, so that the program has nothing to write.
HOP_TRIES = 3


def program_processes(game):
    """The processes that run the program, as (pid, command): under Wine those in the game's
    prefix, natively those whose executable is the game's copy."""
    if harness.native_program():
        return native_processes(game)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            environment = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
            command = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").decode()
        except OSError:
            continue  # gone in the meantime
        if f"WINEPREFIX={game.prefix}".encode() in environment and game.exe.name.lower() in (
            command.lower()
        ):
            found.append((int(pid), command.strip()))
    return found


def native_processes(game):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/exe") == str(game.exe):
                found.append((int(pid), open(f"/proc/{pid}/cmdline", "rb").read().decode()))
        except OSError:
            continue  # gone in the meantime, or not ours to look at
    return found


def check_ends_within_a_second(game, act, how):
    """Does what ends the program and checks that it is gone, and all of it, in time."""
    check(program_processes(game), "no process of the program found before it was ended")
    started = time.monotonic()
    act()
    wait_for(lambda: not game.running(), 10, interval=0.01, what=f"{how} to end the program")
    took = time.monotonic() - started
    log(f"{how}: the program ended {took:.2f} s after it")
    check(took <= 1.0, f"the program ended {took:.2f} s after {how}, not within a second")
    check(
        game.process.returncode == 0,
        f"the program ended with exit code {game.process.returncode} after {how}",
    )
    check_nothing_left(game, "ending an unfinished game")


def check_nothing_left(game, how):
    """No process of the program left in its prefix, no window on the display, no file."""
    check(not program_processes(game), f"left running: {program_processes(game)}")
    wait_for(
        lambda: not [w for w in game.display.tree() if game.exe.name.lower() in w.wm_class.lower()],
        timeout=5,
        what="the program's windows to leave the display",
    )
    ini = game.dir / "PKTN.ini"
    check(not ini.exists(), f"{how} wrote {ini}")


def set_off(game, launched):
    """Whether the launched jumper has left its start: in the hop, or past it already."""
    jumper = play.jumper(game)
    return jumper is not None and (
        play.in_the_hop(jumper, launched.gauge) or jumper.x != play.JUMPER_START_X
    )


def menu_opened_in_a_hop(game, bubble):
    """Opens the popup menu in the middle of a hop and returns the jumper where the menu stopped
    it. A right click sent at once may still come after the hop on a loaded machine: then the
    menu is closed, the attempt played out and the next one tried."""
    for number in range(1, HOP_TRIES + 1):
        # A wide gauge makes a hop of more than half a second; the right click goes as soon as
        # the jumper is seen on its way, so that the menu opens early in it and stops it there.
        launched = play.launch(game, bubble, at_least=40)
        wait_for(lambda: set_off(game, launched), interval=0.01, what="the jumper to set off")
        bubble.press(button=3)
        wait_for(lambda: menus.is_open(game), what="the popup menu to open")
        jumper = play.jumper(game)
        if play.in_the_hop(jumper, launched.gauge):
            log(f"the menu stopped the hop at {jumper} (gauge {launched.gauge} pixels)")
            return jumper
        log(f"attempt {number}: the menu opened after the hop, the jumper at {jumper}")
        if number == HOP_TRIES:
            break
        menus.dismiss(game)
        play.finish(game, bubble, launched)
    raise CheckFailed(f"in {HOP_TRIES} attempts the menu never opened in the middle of a hop")


def quitting_in_the_middle_of_a_hop_ends_the_program(game):
    bubble = play.Bubble(game)
    menu_opened_in_a_hop(game, bubble)
    menus.point_at(game, "終了")
    check_ends_within_a_second(
        game, lambda: game.display.xdotool("click", 1), 'a click on "終了" during the hop'
    )


def alt_f4_on_the_bubble_ends_the_program(game):
    bubble = play.Bubble(game)
    # The click that gives the bubble the keyboard starts an attempt.
    bubble.press()
    wait_for(lambda: play.jumper(game), what="the attempt to begin")
    if harness.native_program():
        # Alt+F4 is the window manager's key and the bubble, override-redirect, has none: the
        # native program is ended from outside by a signal, as a session's end does.
        check_ends_within_a_second(
            game, lambda: game.process.send_signal(signal.SIGTERM), "SIGTERM during an attempt"
        )
        return

    def alt_f4():
        # Released on no window: the bubble's window may be gone by then.
        game.display.xdotool("keydown", "--window", int(bubble.window.id, 16), "alt+F4")
        game.display.xdotool("keyup", "alt+F4")

    check_ends_within_a_second(game, alt_f4, "Alt+F4 on the bubble")


if __name__ == "__main__":
    harness.main(
        [quitting_in_the_middle_of_a_hop_ends_the_program, alt_f4_on_the_bubble_ends_the_program],
        fresh_game=True,
    )
