"""The Windows toolkit's profile updates on the real profile calls under Wine: the writes of
an update reach the file together, in the layout the calls give it, and only when it commits;
a folder in the file's place or a read-only file is left alone and the update says it failed;
copies left by ended updates go; a second update waits for the first and sees its writes;
a symbolic link in the file's place, which Wine shows the program as the file it leads to, is
read through but never written through: the update replaces the link by the new file, and a
link to no file makes none at its end.
toolkit_profile_probe.exe, built beside the program on the toolkit's Windows backend, makes
each check in a folder of this run's own and prints its result."""

import harness
import probe_results
from harness import check, log

CHECKS = (
    "the-writes-reach-the-file-together",
    "nothing-is-left-beside-the-file",
    "an-update-not-committed-changes-nothing",
    "a-folder-in-the-files-place-fails",
    "a-read-only-file-is-left-alone",
    "the-copies-of-ended-updates-go",
    "a-second-update-waits-for-the-first",
    "a-link-is-read-and-replaced",
    "a-dangling-link-is-replaced",
)

LIST = b"[Data]\r\nHISCORE1=300,,x\r\n"


def profile_updates_are_whole(game):
    folder = game.workdir / "updates"
    folder.mkdir()
    elsewhere = game.workdir / "elsewhere"
    elsewhere.mkdir()
    (elsewhere / "list.ini").write_bytes(LIST)
    links = game.workdir / "links"
    for name, target in (("linked", "list.ini"), ("dangling", "none.ini")):
        (links / name).mkdir(parents=True)
        (links / name / "PKTN.ini").symlink_to(elsewhere / target)
    spelt = ["Z:" + str(f).replace("/", "\\") for f in (folder, links)]
    probe_results.check_probe(game, "toolkit_profile_probe", CHECKS, *spelt)
    check((elsewhere / "list.ini").read_bytes() == LIST, "the list at the link's end was changed")
    check(not (elsewhere / "none.ini").exists(), "a file was made at the dangling link's end")
    for name in ("linked", "dangling"):
        ini = links / name / "PKTN.ini"
        check(not ini.is_symlink() and ini.is_file(), f"{ini} is still a link, or no file")
        log(f"{name}: {ini.read_bytes()!r}")


if __name__ == "__main__":
    harness.main([profile_updates_are_whole])
