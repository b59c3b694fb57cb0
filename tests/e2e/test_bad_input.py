"""A profile file that is a folder, a megabyte of garbage, far longer than any record,
read-only, writable in a read-only folder, or changed by hand while the game runs, and a program in a folder whose name
the ANSI code page cannot spell: each time the game plays a whole game to its result and
keeps running with its windows, its menu shows what the file holds, and no valid record is
lost that the list did not push out. The game reads the file only when a game ends and
when the menu opens, so each case lays its file while the program runs."""

import contextlib
import random
import re
import shutil
import subprocess

import harness
import menus
import play
from harness import check, log

OLD_DATE = "2001/02/03 04:05:06"
OLD = ",," + OLD_DATE
MARKS = "１２３４５"
# Boards, bubble and the jumper: a message box or any other window would be one more.
WINDOWS_AFTER_A_GAME = 4


def data(*lines):
    return ("[Data]\r\n" + "".join(line + "\r\n" for line in lines)).encode("latin-1")


def caption(n, record):
    """What the menu shows for place n holding a record made by an earlier game."""
    if not record:
        return f"{MARKS[n - 1]}位：(なし)"
    score, _, made = record.partition(",")
    date, time = made.rsplit(",", 1)[-1].split(" ")
    year, month, day = date.split("/")
    return f"{MARKS[n - 1]}位：{year}年{month}月{day}日 {time}  スコア: {score:>4} Points"


def ini(game):
    return game.dir / "PKTN.ini"


def no_file(game):
    """Whatever an earlier case left in the file's place goes."""
    if ini(game).is_dir():
        shutil.rmtree(ini(game))
    ini(game).unlink(missing_ok=True)


def stored(game):
    """The records of places 1 to 5 as the file holds them, blanks trimmed; "" if free.
    The file is read as the program's profile calls read it: under Wine lines end at line
    feeds only, natively (as on Windows) at any carriage return or line feed, with vertical
    tab, form feed and ^Z blanks too; a section's name stands between "[" and the last "]"
    of its line, and names are compared without regard to case."""
    places, section = {}, None
    if not ini(game).is_file():
        return [""] * 5
    native = harness.native_program()
    inner = " \t\v\f\x1a" if native else " \t"
    for line in re.split("[\r\n]" if native else "\n", ini(game).read_bytes().decode("latin-1")):
        text = line.strip(inner + "\r")
        if text.startswith("[") and "]" in text:
            section = text[1 : text.rindex("]")].strip(inner).upper()
            continue
        key, equals, value = text.partition("=")
        if section == "DATA" and equals:
            places.setdefault(key.strip(inner).upper(), value.strip(inner))
    return [places.get(f"HISCORE{n}", "") for n in range(1, 6)]


def scores(records):
    return [int(record.split(",")[0]) for record in records if record]


def expect_menu(game, records, when):
    menus.open_menu(game)
    shown = [item.text for item in menus.point_at(game, "ハイスコア")]
    menus.dismiss(game)
    expected = [caption(n, record) for n, record in enumerate((list(records) + [""] * 5)[:5], 1)]
    check(shown == expected, f"{when}, the high-score menu shows {shown}, not {expected}")


def play_game(game, first=None):
    """A whole game, from the first click to its result; each attempt's gauge is stopped
    once it is wide, mostly for a fast miss. first() runs after the first attempt. Returns the
    total the rules give the attempts."""
    bubble = play.Bubble(game)
    total = 0
    for number in (1, 2, 3):
        launched = play.launch(game, bubble, at_least=35)
        attempt = play.finish(game, bubble, launched, last=number == 3)
        total += play.outcome(attempt.gauge, attempt.board.x, attempt.board.width).points
        if number == 1 and first:
            first()
    bubble.wait(play.Bubble.prompt_shown, 'the game\'s result with the "Click!" prompt')
    check(game.running(), "the program ended at the end of the game")
    shown = game.windows()
    check(
        len(shown) == WINDOWS_AFTER_A_GAME,
        f"after the game the program shows {len(shown)} windows, not "
        f"{WINDOWS_AFTER_A_GAME}: {shown}",
    )
    return total


def entered(records, total):
    """The list after the total enters it: below every score at least as high, five at most."""
    records = [r for r in records if r]
    place = sum(1 for score in scores(records) if score >= total)
    return (records[:place] + [f"{total},,"] + records[place:])[:5]


def expect_list(game, before, total):
    """The file's list holds the records before the game and the game's total, in order."""
    after = stored(game)
    expected = entered(before, total)
    check(
        scores(after) == scores(expected),
        f"after a game of {total} points the file holds the scores {scores(after)}, not "
        f"{scores(expected)} ({before} before)",
    )
    kept = [r for r in after if r.endswith(OLD_DATE)]
    check(
        kept == [r for r in expected if r.endswith(OLD_DATE)],
        f"the records from before the game are {kept}, not {[r for r in before if r]}",
    )


# ---------------------------------------------------------------- cases


def a_folder_in_the_files_place(game):
    no_file(game)
    ini(game).mkdir()
    (ini(game) / "kept").write_bytes(b"kept")
    expect_menu(game, [], "with a folder named PKTN.ini")
    play_game(game)
    check(ini(game).is_dir(), "the folder named PKTN.ini is gone")
    check((ini(game) / "kept").read_bytes() == b"kept", "the file in the folder changed")
    expect_menu(game, [], "after a game with a folder named PKTN.ini")


def a_megabyte_of_garbage(game):
    no_file(game)
    before = ["300" + OLD, "100" + OLD]
    garbage = random.Random(7).randbytes(1 << 20)
    ini(game).write_bytes(data(*(f"HISCORE{n}={r}" for n, r in enumerate(before, 1))) + garbage)
    expect_menu(game, before, "with a megabyte of garbage after two records")
    expect_list(game, before, play_game(game))


def a_line_far_longer_than_any_record(game):
    no_file(game)
    before = ["300" + OLD, "100" + OLD]
    ini(game).write_bytes(
        data(f"HISCORE1={before[0]}", "HISCORE9=" + "7" * (1 << 20), f"HISCORE2={before[1]}")
    )
    expect_menu(game, before, "with a line of a megabyte between two records")
    expect_list(game, before, play_game(game))
    check("7" * (1 << 20) in ini(game).read_text("latin-1"), "the long line is gone")


@contextlib.contextmanager
def read_only_folder(game, writable_file=None):
    """The game's folder made read-only by a bind mount, with writable_file bound over its
    PKTN.ini if given; yields False (and mounts nothing) where mounting is refused here."""
    folder = str(game.dir)
    try:
        subprocess.run(["mount", "--bind", folder, folder], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as refused:
        log(f"mount --bind is refused here ({refused})")
        yield False
        return
    mounted = [folder]
    try:
        subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True, capture_output=True)
        if writable_file is not None:
            subprocess.run(
                ["mount", "--bind", str(writable_file), str(ini(game))],
                check=True,
                capture_output=True,
            )
            mounted.append(str(ini(game)))
        check(
            subprocess.run(["touch", str(game.dir / "probe")], capture_output=True).returncode != 0,
            "the read-only bind mount takes new files",
        )
        yield True
    finally:
        for point in reversed(mounted):
            subprocess.run(["umount", point], check=True)


def a_read_only_folder(game):
    no_file(game)
    before = [f"{score}{OLD}" for score in (300, 250, 200, 150, 100)]
    ini(game).write_bytes(data(*(f"HISCORE{n}={r}" for n, r in enumerate(before, 1))))
    bytes_before = ini(game).read_bytes()
    with read_only_folder(game) as mounted:
        if not mounted:
            log("skipped the read-only folder")
            return
        expect_menu(game, before, "in a read-only folder")
        play_game(game)
        check(ini(game).read_bytes() == bytes_before, "the file in the read-only folder changed")


def a_writable_file_in_a_read_only_folder(game):
    """A portable copy of the game in a folder made read-only with its PKTN.ini left writable:
    the file itself takes the new list. Here the file is bound in from a writable folder."""
    no_file(game)
    before = ["300" + OLD, "100" + OLD]
    writable = game.workdir / "writable"
    writable.mkdir(exist_ok=True)
    (writable / "PKTN.ini").write_bytes(data(*(f"HISCORE{n}={r}" for n, r in enumerate(before, 1))))
    ini(game).write_bytes(b"")
    with read_only_folder(game, writable / "PKTN.ini") as mounted:
        if not mounted:
            log("skipped the read-only folder with a writable file")
            return
        expect_menu(game, before, "in a read-only folder with a writable PKTN.ini")
        expect_list(game, before, play_game(game))
        names = sorted(p.name for p in game.dir.iterdir())
        check(names == sorted([game.exe.name, "PKTN.ini"]), f"beside the program: {names}")
    no_file(game)


def the_file_changed_by_hand_while_the_game_runs(game):
    no_file(game)
    ini(game).write_bytes(data("HISCORE1=300" + OLD, "HISCORE2=100" + OLD))
    by_hand = ["250" + OLD, "200" + OLD, "50" + OLD]

    def hand_edit():
        ini(game).write_bytes(
            b"[data]\nhiscore1 = 250" + OLD.encode() + b"\nHISCORE2=200" + OLD.encode()
            + b"\nHISCORE3=50" + OLD.encode() + b"\n"
        )
        expect_menu(game, by_hand, "after a hand edit in the middle of a game")

    expect_list(game, by_hand, play_game(game, first=hand_edit))


def a_folder_name_outside_the_ansi_code_page(game):
    game.processes.stop(game.process)
    folder = game.workdir / "ぴこたん"
    folder.mkdir()
    game.exe = folder / game.exe.name
    shutil.copy2(game.options.exe, game.exe)
    game.dir = folder
    native = harness.native_program()
    game.process = game.processes.start(
        [str(game.exe)] if native else ["wine", str(game.exe)],
        env=game.env,
        log_path=game.workdir / (harness.NativeGame.log_name if native else "wine.log"),
        cwd=folder,
    )
    # The first game there makes the file, in ANSI like every profile file.
    expect_list(game, [], play_game(game))
    text = ini(game).read_bytes()
    check(text.startswith(b"[Data]\r\nHISCORE1="), f"the new file is not ANSI: {text[:60]!r}")
    # A note in the ANSI code page (é is one byte in 1252) that must stay one byte.
    before = ["300,caf\xe9," + OLD_DATE, "100" + OLD]
    ini(game).write_bytes(data(*(f"HISCORE{n}={r}" for n, r in enumerate(before, 1))))
    expect_menu(game, before, "in a folder named ぴこたん")
    expect_list(game, before, play_game(game))
    text = ini(game).read_bytes()
    check(b"\x00" not in text and not text.startswith(b"\xff\xfe"), "the file is no longer ANSI")
    check(("HISCORE1=" + before[0]).encode("latin-1") in text, f"place 1 changed: {text[:200]!r}")


if __name__ == "__main__":
    harness.main(
        [
            a_folder_in_the_files_place,
            a_megabyte_of_garbage,
            a_line_far_longer_than_any_record,
            a_read_only_folder,
            a_writable_file_in_a_read_only_folder,
            the_file_changed_by_hand_while_the_game_runs,
            a_folder_name_outside_the_ansi_code_page,
        ]
    )
