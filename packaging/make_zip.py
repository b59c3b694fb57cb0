"""Usage: make_zip.py OUT.zip EPOCH NAME=FILE...

Writes a zip archive that is the same bytes whenever it is made from the same files: an entry
for each folder the names lie in, then the entries in the order given, each stamped with EPOCH
(seconds, UTC), with Unix modes (0755 for folders, 0644 for files) that unzip and Python's
zipfile give the unpacked files on Linux, and no owner or extra fields. A NAME ending in ".txt"
is a text for Windows: it gets a byte-order mark and CRLF line ends."""

import stat
import sys
import time
import zipfile
from pathlib import Path, PurePosixPath

UNIX = 3  # the "made by" system whose external attributes carry st_mode in their high bits
MS_DOS_FOLDER = 0x10


def entry_info(name, stamp, mode):
    info = zipfile.ZipInfo(name, date_time=stamp)
    info.create_system = UNIX
    info.external_attr = mode << 16
    return info


def main(out, epoch, entries):
    # Zip times are local times of two-second steps from 1980 on, written here in UTC.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    files = [entry.partition("=")[::2] for entry in entries]
    folders = []
    for name, _ in files:
        for parent in reversed(PurePosixPath(name).parents[:-1]):
            if f"{parent}/" not in folders:
                folders.append(f"{parent}/")
    with zipfile.ZipFile(out, "w") as archive:
        for folder in folders:
            info = entry_info(folder, stamp, stat.S_IFDIR | 0o755)
            info.external_attr |= MS_DOS_FOLDER
            archive.writestr(info, b"")
        for name, path in files:
            data = Path(path).read_bytes()
            if name.endswith(".txt"):
                data = b"\xef\xbb\xbf" + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            info = entry_info(name, stamp, stat.S_IFREG | 0o644)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
