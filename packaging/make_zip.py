"""Usage: make_zip.py OUT.zip EPOCH NAME=FILE...

Writes a zip archive that is the same bytes whenever it is made from the same files: the
entries in the order given, each stamped with EPOCH (seconds, UTC), with fixed permissions and
no owner or extra fields. A NAME ending in ".txt" is a text for Windows: it gets a byte-order
mark and CRLF line ends."""

import sys
import time
import zipfile
from pathlib import Path


def main(out, epoch, entries):
    # Zip times are local times of two-second steps from 1980 on, written here in UTC.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            name, _, path = entry.partition("=")
            data = Path(path).read_bytes()
            if name.endswith(".txt"):
                data = b"\xef\xbb\xbf" + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            archive.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
