"""Where the native program keeps its scores, played as a player plays: a program renamed
over while it runs (a rebuild, an upgrade) still keeps the game's total in PKTN.ini beside it;
a program moved to another folder under another name before its first game keeps it where it
started, the place being fixed as it starts;
a program in a folder the player may not write keeps it in ~/.local/share/pktn/PKTN.ini, made
on the first write, and its high-score submenu shows it from there."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import harness
import play
from harness import check, log
from test_hiscore_menu import open_the_submenu

RECORD = re.compile(r"^ ?(\d+),,\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$")
NOBODY = 65534


def play_a_game(game, bubble, seen=True):
    """Three attempts to the game's result; the total of their points. `seen`: whether the
    test sees the program's windows and reads its menus (not on Wayland)."""
    total = 0
    check_end = play.check_end if seen else play.check_end_on_screen
    for number in (1, 2, 3):
        attempt = play.play_attempt(game, bubble, last=number == 3, jumper_in_sight=seen)
        total += check_end(game, f"attempt {number}", attempt).points
    bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    return total


def check_kept(ini, total):
    check(ini.is_file(), f"the game ended, but there is no {ini}")
    lines = ini.read_bytes().decode("latin-1").splitlines()
    entries = dict(line.split("=", 1) for line in lines[1:] if "=" in line)
    record = RECORD.match(entries.get("HISCORE1", ""))
    check(lines[:1] == ["[Data]"] and record, f"{ini} holds no record at place 1: {lines}")
    check(int(record.group(1)) == total, f"{ini} holds {record.group(1)}, the game made {total}")


def check_shown(game, total, save_as):
    texts, _ = open_the_submenu(game, save_as)
    check(
        texts[0].startswith("１位：") and texts[0].endswith(f"スコア: {total:>4} Points"),
        f"place 1 of the submenu shows {texts[0]!r}, not the total {total}",
    )
    log(f"submenu: {texts}")


def renamed_over_while_running(game, seen=True):
    bubble = play.Bubble(game)
    # As a build or a package upgrade does it: a new file, then renamed over the old one.
    fresh = game.dir / ".PKTN.new"
    shutil.copy2(game.exe, fresh)
    os.replace(fresh, game.exe)
    total = play_a_game(game, bubble, seen)
    game.screenshot("profile-place-renamed.png")
    check_kept(game.dir / "PKTN.ini", total)
    strays = sorted(p.name for p in game.dir.iterdir() if p.name not in ("PKTN", "PKTN.ini"))
    check(not strays, f"beside the program there is more than PKTN.ini: {strays}")
    if seen:
        check_shown(game, total, "profile-place-renamed-menu.png")


def moved_before_its_first_game(game, seen=True):
    bubble = play.Bubble(game)
    elsewhere = game.dir / "moved"
    elsewhere.mkdir()
    own = getattr(game.display, "own", None)
    if own:
        own(elsewhere)  # the program may write there: a place chosen late would be taken
    moved = elsewhere / "Renamed"
    os.rename(game.exe, moved)
    total = play_a_game(game, bubble, seen)
    game.screenshot("profile-place-moved.png")
    check_kept(game.dir / "PKTN.ini", total)
    found = sorted(p.name for p in elsewhere.iterdir())
    check(found == ["Renamed"], f"beside the moved program there is more than itself: {found}")
    if seen:
        check_shown(game, total, "profile-place-moved-menu.png")


class NobodysGame(harness.NativeGame):
    """The program run by a player who may not write its folder, with a home of their own: run
    as root, the player is nobody; otherwise the test's own user, with the folder read-only."""

    player = NOBODY if os.geteuid() == 0 else os.geteuid()

    def _copy_program(self):
        super()._copy_program()
        self.home = self.workdir / "home"
        self.home.mkdir()
        if os.geteuid() == 0:
            os.chown(self.home, NOBODY, NOBODY)
            for folder in (self.workdir, self.dir):
                folder.chmod(0o755)
        else:
            self.dir.chmod(0o555)

    def _start(self, args):
        real = self.processes.start

        def as_the_player(command, env, **kwargs):
            if command[:1] != [str(getattr(self, "exe", None))]:
                return real(command, env=env, **kwargs)
            env = dict(env, HOME=str(self.home))
            env.pop("XDG_DATA_HOME", None)
            if os.geteuid() != 0:
                return real(command, env=env, **kwargs)
            user = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
            return real([*user, *command], env=env, **kwargs)

        self.processes.start = as_the_player
        try:
            super()._start(args)
        finally:
            self.processes.start = real

    def close(self):
        # Writable again, so that the run's folder goes with everything in it.
        if getattr(self, "dir", None) is not None and self.dir.exists():
            self.dir.chmod(0o755)
        super().close()


def may_write(uid, folder):
    if uid == os.geteuid():
        return os.access(folder, os.W_OK)
    return subprocess.run(["setpriv", f"--reuid={uid}", "test", "-w", str(folder)]).returncode == 0


def kept_in_the_players_data_folder(game):
    check(not may_write(game.player, game.dir),
          f"the user {game.player} may write {game.dir}: the case shows nothing")
    data = game.home / ".local" / "share" / "pktn"
    check(not data.exists(), f"{data} is there before the first game")
    total = play_a_game(game, play.Bubble(game))
    game.screenshot("profile-place-data-folder.png")
    check_kept(data / "PKTN.ini", total)
    mode = data.stat().st_mode & 0o777
    check(mode == 0o700 and data.stat().st_uid == game.player,
          f"{data} has mode {mode:o} and owner {data.stat().st_uid}, not 700 and {game.player}")
    check(not (game.dir / "PKTN.ini").exists(), "a PKTN.ini appeared beside the program")
    check_shown(game, total, "profile-place-data-folder-menu.png")


def on_a_game_of_its_own(game_class, case):
    def run():
        options = harness.command_line_options()
        game = game_class.start(options)
        try:
            case(game)
        except BaseException:
            harness.keep_evidence(game, options.shots / f"test_x11_profile_place-{case.__name__}")
            raise
        finally:
            game.close()

    return case.__name__, run


def main():
    harness.main_without_game(
        [
            on_a_game_of_its_own(harness.NativeGame, renamed_over_while_running),
            on_a_game_of_its_own(harness.NativeGame, moved_before_its_first_game),
            on_a_game_of_its_own(NobodysGame, kept_in_the_players_data_folder),
        ]
    )


if __name__ == "__main__":
    main()
