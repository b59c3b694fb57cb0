"""As the jumper hops up from behind the panel, no frame the compositor shows holds a pixel of the
game at or below the ground line: over the first moments of many hops, screenshots taken one
after another find the rows from the ground line down as they were before the hop."""

import time

import harness
import play
from harness import check, log

HOPS = 12
# The jumper leaves the panel's edge in the first second of a hop.
WATCHED = 1.5  # seconds


def below_ground(game, shot):
    return shot.data[game.ground_y * shot.width * 3 :]


def first_changed(game, shot, before):
    """The first pixel at or below the ground line that differs from `before`, or None."""
    for y in range(game.ground_y, shot.height):
        for x in range(shot.width):
            if shot.pixel(x, y) != before.pixel(x, y):
                return (x, y)
    return None


def no_frame_of_a_hop_shows_the_game_below_the_ground_line(game):
    bubble = play.Bubble(game)
    before = game.wait_stable()
    looked, faults = 0, []
    for hop in range(1, HOPS + 1):
        launched = play.launch(game, bubble, jumper_in_sight=False)
        ends = time.monotonic() + WATCHED
        while time.monotonic() < ends:
            shot = game.display.screenshot()
            looked += 1
            if below_ground(game, shot) != below_ground(game, before):
                faults.append((hop, first_changed(game, shot, before)))
                if len(faults) == 1:
                    log(f"screenshot: {shot.save(game.options.shots / 'wayland-hop-below-ground.png')}")
        last = hop % 3 == 0
        play.finish(game, bubble, launched, last=last, jumper_in_sight=False)
        if last:
            bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    log(f"{looked} screenshots over the first {WATCHED} s of {HOPS} hops")
    check(not faults, f"{len(faults)} of {looked} screenshots show the game at or below the ground "
          f"line y={game.ground_y} (hop, first pixel): {faults[:10]}")


if __name__ == "__main__":
    harness.main([no_frame_of_a_hop_shows_the_game_below_the_ground_line])
