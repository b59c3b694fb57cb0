"""What scripts/package.sh makes, checked from the files themselves.

Usage: check_package.py VERSION DEB ZIP ICON

The .deb is what Debian's tools accept (lintian, appstreamcli, desktop-file-validate): the
command /usr/games/pktn, a link to the program in its own folder, its manual page, its desktop
entry and AppStream metainfo under the application's id, its icons in the hicolor sizes (the
icon file's picture nearest-scaled), the README, the copyright and the changelog; it depends on
the libraries the program links (X11's and Wayland's), on its fonts and on the icon theme. The
zip holds PKTN.exe, whose version resource is the package's version, and the player's text,
with Unix modes."""

import configparser
import os
import re
import stat
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import pe_file  # noqa: E402
from checks import CheckFailed, check, log  # noqa: E402

RT_VERSION = 16
APP_ID = "io.github.pktn.pktn"
PROGRAM = "./usr/libexec/pktn/PKTN"
COMMAND = "./usr/games/pktn"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
FILES = {
    PROGRAM,
    f"./usr/share/applications/{APP_ID}.desktop",
    f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
    "./usr/share/man/man6/pktn.6.gz",
    "./usr/share/doc/pktn/README.md.gz",
    "./usr/share/doc/pktn/changelog.gz",
    "./usr/share/doc/pktn/copyright",
} | {f"./usr/share/icons/hicolor/{s}x{s}/apps/pktn.png" for s in ICON_SIZES}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def control_field(deb, name):
    return run("dpkg-deb", "-f", str(deb), name).strip()


def as_ordinary_user(command):
    """lintian refuses to be trusted as root: it is run as nobody then."""
    if os.getuid() != 0:
        return command
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", *command]


def validators_pass(deb, root):
    lintian = subprocess.run(as_ordinary_user(["lintian", "-I", "--pedantic", "--tag-display-limit=0",
                                               str(deb)]),
                             capture_output=True, text=True, cwd="/")
    tags = [line for line in lintian.stdout.splitlines() if re.match(r"[EWIP]: ", line)]
    check(lintian.returncode == 0 and not tags, f"lintian -I --pedantic: {tags or lintian.stderr.strip()}")
    metainfo = root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
    validated = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", "--no-color",
                                str(metainfo)], capture_output=True, text=True)
    check(validated.returncode == 0 and not re.search(r"^[EWIP]: ", validated.stdout, re.M),
          f"appstreamcli validate --pedantic: {validated.stdout.strip()}")
    entry_file = root / f"usr/share/applications/{APP_ID}.desktop"
    validated = subprocess.run(["desktop-file-validate", str(entry_file)], capture_output=True, text=True)
    check(validated.returncode == 0 and not validated.stdout.strip(),
          f"desktop-file-validate: {validated.stdout.strip()}")


def deb_contents(deb, version, icon):
    check(control_field(deb, "Package") == "pktn", "the package is not named pktn")
    check(control_field(deb, "Version") == version, f"the package's version is not {version}")
    check(control_field(deb, "Section") == "games", "the package is not in the section games")
    depends = {re.sub(r"\s*\(.*\)", "", d).strip() for d in control_field(deb, "Depends").split(",")}
    # The one Linux program links both of its desktops' libraries.
    for needed in ("libc6", "libx11-6", "libxext6", "libxrandr2", "libfontconfig1", "libfreetype6",
                   "libwayland-client0", "libxkbcommon0", "fonts-ipafont", "fonts-liberation2",
                   "hicolor-icon-theme"):
        check(needed in depends, f"the package does not depend on {needed}: {sorted(depends)}")
    entries = {}
    for line in run("dpkg-deb", "-c", str(deb)).splitlines():
        mode, owner, _size, _date, _time, name = line.split(None, 5)
        entries[name.split(" -> ")[0]] = (mode, owner, name.partition(" -> ")[2])
    files = {name for name, (mode, _, _) in entries.items() if mode.startswith("-")}
    check(files == FILES, f"the package holds {sorted(files)}, not {sorted(FILES)}")
    check(entries[PROGRAM][0] == "-rwxr-xr-x", "the program is not executable by all")
    check(entries.get(COMMAND, ("", "", ""))[0].startswith("l"), f"no link {COMMAND}")
    check(os.path.normpath(os.path.join(os.path.dirname(COMMAND), entries[COMMAND][2])) ==
          os.path.normpath(PROGRAM), f"{COMMAND} leads to {entries[COMMAND][2]}, not {PROGRAM}")
    check(all(owner == "root/root" for _, owner, _ in entries.values()), "files not owned by root")

    with tempfile.TemporaryDirectory() as tmp:
        run("dpkg-deb", "-x", str(deb), tmp)
        root = Path(tmp)
        validators_pass(deb, root)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(root / f"usr/share/applications/{APP_ID}.desktop", encoding="utf-8")
        desktop = entry["Desktop Entry"]
        check(desktop.get("Type") == "Application", "the desktop entry is no application")
        check("Game" in desktop.get("Categories", "").split(";"), "the desktop entry is not a game")
        check(desktop.get("Name") == "PKTN", f"the English name is {desktop.get('Name')!r}")
        check(desktop.get("Name[ja]") == "ぴこたん", f"the Japanese name is {desktop.get('Name[ja]')!r}")
        check(desktop.get("Keywords"), "the desktop entry has no Keywords")
        check(desktop.get("Exec") == "pktn", f"the entry starts {desktop.get('Exec')!r}, not pktn")
        metainfo = (root / f"usr/share/metainfo/{APP_ID}.metainfo.xml").read_text(encoding="utf-8")
        check(f"<id>{APP_ID}</id>" in metainfo, "the metainfo names another id")
        check(f'<release version="{version}"' in metainfo, f"the metainfo's release is not {version}")
        manual = subprocess.run(["man", "--warnings", "-l", str(root / "usr/share/man/man6/pktn.6.gz")],
                                capture_output=True, text=True, env={**os.environ, "MANWIDTH": "80"})
        check(manual.returncode == 0 and not manual.stderr.strip() and "pktn" in manual.stdout,
              f"the manual page: {manual.stderr.strip()}")
        for s in ICON_SIZES:
            png = root / f"usr/share/icons/hicolor/{s}x{s}/apps/{desktop.get('Icon')}.png"
            check(png.is_file(), f"the entry's icon {desktop.get('Icon')!r} has no {s}x{s} PNG")
            # Every pixel, transparency included, against the icon file's own, nearest-scaled.
            expected = Path(tmp) / f"expected-{s}.png"
            run("convert", f"{icon}[0]", "-sample", f"{s}x{s}!", f"PNG32:{expected}")
            differ = subprocess.run(
                ["compare", "-metric", "AE", str(expected), str(png), "null:"],
                capture_output=True, text=True,
            )
            check(differ.stderr.strip() == "0", f"{s}x{s} icon: {differ.stderr.strip()} pixels differ")


def zip_contents(archive, version):
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
        folder = f"PKTN-{version}/"
        check(names == [folder, folder + "PKTN.exe", folder + "README.txt"], f"the zip holds {names}")
        # Unpacked on Linux, the folder may be entered and the files read by all.
        modes = {info.filename: (info.create_system, info.external_attr >> 16) for info in z.infolist()}
        expected = {folder: (3, stat.S_IFDIR | 0o755), folder + "PKTN.exe": (3, stat.S_IFREG | 0o644),
                    folder + "README.txt": (3, stat.S_IFREG | 0o644)}
        check(modes == expected, f"the zip's Unix modes are {modes}, not {expected}")
        text = z.read(folder + "README.txt").decode("utf-8-sig")
        check(version in text and "PKTN.exe" in text, "the player's text names no version or program")
        with tempfile.TemporaryDirectory() as tmp:
            exe = Path(tmp) / "PKTN.exe"
            exe.write_bytes(z.read(folder + "PKTN.exe"))
            info = pe_file.resource(exe, RT_VERSION, 1)
    check(info is not None, "PKTN.exe has no version resource")
    for key in ("FileVersion", "ProductVersion"):
        value = (key + "\0").encode("utf-16-le")
        at = info.find(value)
        check(at >= 0, f"PKTN.exe's version resource has no {key}")
        start = at + len(value)
        start += -start % 4  # values are aligned to 32 bits
        shown = info[start:].decode("utf-16-le", "replace").split("\0", 1)[0]
        check(shown == version, f"PKTN.exe's {key} is {shown!r}, the package's version {version}")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    version, deb, archive, icon = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4])
    failed = 0
    for name, case in (("deb_contents", lambda: deb_contents(deb, version, icon)),
                       ("zip_contents", lambda: zip_contents(archive, version))):
        try:
            case()
            log(f"PASS {name}")
        except CheckFailed as failure:
            failed += 1
            log(f"FAIL {name}: {failure}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
