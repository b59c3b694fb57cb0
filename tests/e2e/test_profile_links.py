"""A PKTN.ini beside the native program that is a symbolic link, as a player makes one into a
synced folder of theirs, or as someone else may lay one: the player's own link keeps the game's
total in the file it leads to and stays a link; someone else's link, and a link that leads to
no file, keep no list: the file at the other end stays as it was, no file is made there, and
the menu (read on X11) shows no place. Each case lays its link while the program runs, as the
program reads the file only when a game ends and when the menu opens."""

import os
import re

import harness
import play
from harness import check, log
from test_hiscore_menu import FREE, open_the_submenu
from test_x11_profile_place import check_shown, play_a_game

SOMEONE_ELSE = 65534
LIST = b"[Data]\r\nHISCORE1=10,,2001/02/03 04:05:06\r\n"


def on_wayland(game):
    return isinstance(game, harness.WaylandGame)


def player(game):
    """The user the program runs as: the Wayland desktop's, or ours."""
    user = getattr(game.display, "user", None) if on_wayland(game) else None
    return (user.pw_uid, user.pw_gid) if user else (os.geteuid(), os.getegid())


def lay_link(game, target, owner):
    ini = game.dir / "PKTN.ini"
    ini.unlink(missing_ok=True)
    ini.symlink_to(target)
    os.lchown(ini, *owner)
    return ini


def folder_of(game, name, owner):
    folder = game.workdir / name
    folder.mkdir(exist_ok=True)
    os.chown(folder, *owner)
    return folder


def play_one(game):
    return play_a_game(game, play.Bubble(game), seen=not on_wayland(game))


def check_only_the_link_beside(game):
    beside = sorted(p.name for p in game.dir.iterdir() if p.name != game.exe.name)
    check(beside == ["PKTN.ini"], f"beside the program: {beside}")


def the_players_own_link_into_a_synced_folder(game):
    owner = player(game)
    synced = folder_of(game, "synced", owner)
    kept = synced / "PKTN.ini"
    kept.write_bytes(LIST)
    os.chown(kept, *owner)
    ini = lay_link(game, kept, owner)
    total = play_one(game)
    game.screenshot("profile-links-own.png")
    check(ini.is_symlink() and ini.resolve() == kept, f"{ini} is no longer the link to {kept}")
    scores = [int(s) for s in re.findall(rb"HISCORE[1-5]= ?(\d+),,", kept.read_bytes())]
    check(sorted(scores) == sorted([10, total]), f"{kept} holds {scores}, not 10 and {total}")
    check_only_the_link_beside(game)
    if not on_wayland(game) and total > 10:
        check_shown(game, total, "profile-links-own-menu.png")


def someone_elses_link_is_not_followed(game):
    owner = player(game)
    victim = folder_of(game, "victim", owner) / "scores.ini"
    victim.write_bytes(LIST)
    os.chown(victim, *owner)
    ini = lay_link(game, victim, (SOMEONE_ELSE, SOMEONE_ELSE))
    play_one(game)
    game.screenshot("profile-links-someone-elses.png")
    check(victim.read_bytes() == LIST, f"the link's end changed: {victim.read_bytes()!r}")
    check(ini.is_symlink() and ini.readlink() == victim, f"{ini} is no longer the link laid")
    check(sorted(p.name for p in victim.parent.iterdir()) == ["scores.ini"], "a file beside it")
    check_only_the_link_beside(game)
    if not on_wayland(game):
        texts, _ = open_the_submenu(game, "profile-links-someone-elses-menu.png")
        check(texts == FREE, f"the submenu shows {texts}: the list at the link's end was read")


def a_dangling_link_makes_no_file(game):
    owner = player(game)
    nowhere = folder_of(game, "nowhere", owner) / "PKTN.ini"
    ini = lay_link(game, nowhere, owner)
    play_one(game)
    game.screenshot("profile-links-dangling.png")
    check(not nowhere.exists(), f"the game made {nowhere} at the dangling link's end")
    check(ini.is_symlink() and ini.readlink() == nowhere, f"{ini} is no longer the link laid")
    check_only_the_link_beside(game)
    if not on_wayland(game):
        texts, _ = open_the_submenu(game, "profile-links-dangling-menu.png")
        check(texts == FREE, f"the submenu shows {texts}")
    log("the dangling link kept no list")


if __name__ == "__main__":
    harness.main(
        [
            the_players_own_link_into_a_synced_folder,
            someone_elses_link_is_not_followed,
            a_dangling_link_makes_no_file,
        ]
    )
