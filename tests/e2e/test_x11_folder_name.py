"""The native program in a folder with a "\\" in its name, which a Linux folder may have and a
Windows one may not: the profile file beside it is the one it reads, and its high-score submenu
shows that file's places."""

import sys
import tempfile
from pathlib import Path

import harness
import test_hiscore_menu as hiscore

FOLDER = "high\\scores"


def main():
    options = harness.command_line_options()
    with tempfile.TemporaryDirectory(prefix="pktn-folder-") as folder:
        placed = Path(folder) / (Path(options.exe).stem + ".ini")
        hiscore.write_profile(placed, hiscore.TWO_PLACES)
        cases = [hiscore.step("the_file_beside_the_program_shows", hiscore.UNCHANGED,
                              hiscore.TWO_PLACES_SHOWN)]
        harness.main(cases, argv=[*sys.argv[1:], "--copy", str(placed), "--folder", FOLDER])


if __name__ == "__main__":
    main()
