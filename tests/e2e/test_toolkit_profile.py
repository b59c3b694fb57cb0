"""The Windows toolkit's profile updates on the real profile calls under Wine: the writes of
an update reach the file together, in the layout the calls give it, and only when it commits;
a folder in the file's place or a read-only file is left alone and the update says it failed;
copies left by ended updates go; a second update waits for the first and sees its writes.
toolkit_profile_probe.exe, built beside the program on the toolkit's Windows backend, makes
each check in a folder of this run's own and prints its result."""

import harness
import probe_results

CHECKS = (
    "the-writes-reach-the-file-together",
    "nothing-is-left-beside-the-file",
    "an-update-not-committed-changes-nothing",
    "a-folder-in-the-files-place-fails",
    "a-read-only-file-is-left-alone",
    "the-copies-of-ended-updates-go",
    "a-second-update-waits-for-the-first",
)


def profile_updates_are_whole(game):
    folder = game.workdir / "updates"
    folder.mkdir()
    probe_results.check_probe(
        game, "toolkit_profile_probe", CHECKS, "Z:" + str(folder).replace("/", "\\")
    )


if __name__ == "__main__":
    harness.main([profile_updates_are_whole])
