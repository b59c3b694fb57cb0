"""What scripts/package.sh makes, checked from the files themselves.

Usage: check_package.py VERSION DEB ZIP ICON

The .deb holds the program, its desktop entry, its icons and the README, and depends on the
libraries the program links (X11's and Wayland's) and on its fonts; its icons are the icon file's picture at its
size and pixel-doubled. The zip holds PKTN.exe, whose version resource is the package's
version, and the player's text."""

import configparser
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import pe_file  # noqa: E402
from checks import CheckFailed, check, log  # noqa: E402

RT_VERSION = 16
FILES = {
    "./usr/bin/PKTN",
    "./usr/share/applications/pktn.desktop",
    "./usr/share/doc/pktn/README.md",
}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def control_field(deb, name):
    return run("dpkg-deb", "-f", str(deb), name).strip()


def deb_contents(deb, version, icon):
    check(control_field(deb, "Package") == "pktn", "the package is not named pktn")
    check(control_field(deb, "Version") == version, f"the package's version is not {version}")
    depends = {re.sub(r"\s*\(.*\)", "", d).strip() for d in control_field(deb, "Depends").split(",")}
    # The one Linux program links both of its desktops' libraries.
    for needed in ("libc6", "libx11-6", "libxext6", "libxrandr2", "libfontconfig1", "libfreetype6",
                   "libwayland-client0", "libxkbcommon0", "fonts-ipafont", "fonts-liberation2"):
        check(needed in depends, f"the package does not depend on {needed}: {sorted(depends)}")
    entries = {}
    for line in run("dpkg-deb", "-c", str(deb)).splitlines():
        mode, owner, _size, _date, _time, name = line.split(None, 5)
        entries[name] = (mode, owner)
    files = {name for name, (mode, _) in entries.items() if mode.startswith("-")}
    size = int(run("identify", "-format", "%w", str(icon)))
    icons = {f"./usr/share/icons/hicolor/{s}x{s}/apps/pktn.png" for s in (size, 2 * size)}
    check(files == FILES | icons, f"the package holds {sorted(files)}, not {sorted(FILES | icons)}")
    check(entries["./usr/bin/PKTN"][0] == "-rwxr-xr-x", "the program is not executable by all")
    check(all(owner == "root/root" for _, owner in entries.values()), "files not owned by root")

    with tempfile.TemporaryDirectory() as tmp:
        run("dpkg-deb", "-x", str(deb), tmp)
        root = Path(tmp)
        entry_file = root / "usr/share/applications/pktn.desktop"
        validated = subprocess.run(["desktop-file-validate", str(entry_file)], capture_output=True, text=True)
        check(validated.returncode == 0 and not validated.stdout.strip(),
              f"desktop-file-validate: {validated.stdout.strip()}")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(entry_file, encoding="utf-8")
        desktop = entry["Desktop Entry"]
        check(desktop.get("Type") == "Application", "the desktop entry is no application")
        check("Game" in desktop.get("Categories", "").split(";"), "the desktop entry is not a game")
        check(desktop.get("Name") == "PKTN", f"the English name is {desktop.get('Name')!r}")
        check(desktop.get("Name[ja]") == "ぴこたん", f"the Japanese name is {desktop.get('Name[ja]')!r}")
        check((root / "usr/bin" / desktop.get("Exec", "")).is_file(), "Exec names no installed program")
        for scale in (1, 2):
            s = size * scale
            png = root / f"usr/share/icons/hicolor/{s}x{s}/apps/{desktop.get('Icon')}.png"
            check(png.is_file(), f"the entry's icon {desktop.get('Icon')!r} has no {s}x{s} PNG")
            # Every pixel, transparency included, against the icon file's own, repeated.
            expected = Path(tmp) / f"expected-{s}.png"
            run("convert", f"{icon}[0]", "-sample", f"{100 * scale}%", f"PNG32:{expected}")
            differ = subprocess.run(
                ["compare", "-metric", "AE", str(expected), str(png), "null:"],
                capture_output=True, text=True,
            )
            check(differ.stderr.strip() == "0", f"{s}x{s} icon: {differ.stderr.strip()} pixels differ")


def zip_contents(archive, version):
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
        folder = f"PKTN-{version}/"
        check(names == [folder + "PKTN.exe", folder + "README.txt"], f"the zip holds {names}")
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
