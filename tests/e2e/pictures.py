"""Screen images and the game's BMP pictures: pixels, comparison, PNG output."""

import struct
import zlib
from pathlib import Path

from checks import CheckFailed, check


class Image:
    """RGB pixels, top row first, with pixel access, comparison and PNG output."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def row(self, y):
        return self.data[y * self.width * 3 : (y + 1) * self.width * 3]

    def changed_pixels(self, other):
        """Set of (x, y) whose colour differs between two images of the same size."""
        changed = set()
        for y in range(self.height):
            a, b = self.row(y), other.row(y)
            if a == b:
                continue
            for x in range(self.width):
                if a[x * 3 : x * 3 + 3] != b[x * 3 : x * 3 + 3]:
                    changed.add((x, y))
        return changed

    def save(self, path):
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        raw = b"".join(b"\0" + self.row(y) for y in range(self.height))

        def chunk(kind, body):
            return (
                struct.pack(">I", len(body))
                + kind
                + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
            )

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        path.write_bytes(
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b"")
        )
        return path


class Picture(Image):
    """An uncompressed BMP (1, 4, 8 or 24 bits per pixel). Its key colour is the colour
    of its top-left pixel; every pixel of another colour is opaque."""

    @classmethod
    def load(cls, path):
        blob = Path(path).read_bytes()
        if blob[:2] != b"BM":
            raise ValueError(f"{path}: not a BMP file")
        offset = struct.unpack_from("<I", blob, 10)[0]
        header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", blob, 14)
        if compression != 0:
            raise ValueError(f"{path}: compressed BMP")
        palette = []
        if bits <= 8:
            colours = struct.unpack_from("<I", blob, 46)[0] or (1 << bits)
            base = 14 + header_size
            palette = [
                (blob[base + 4 * i + 2], blob[base + 4 * i + 1], blob[base + 4 * i])
                for i in range(colours)
            ]
        top_down = height < 0
        height = abs(height)
        stride = (width * bits + 31) // 32 * 4
        data = bytearray()
        for y in range(height):
            stored = y if top_down else height - 1 - y
            line = blob[offset + stored * stride : offset + (stored + 1) * stride]
            for x in range(width):
                if bits == 24:
                    b, g, r = line[x * 3 : x * 3 + 3]
                    data += bytes((r, g, b))
                else:
                    bit = x * bits
                    index = (line[bit // 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1)
                    data += bytes(palette[index])
        return cls(width, height, data)

    @property
    def key(self):
        return self.pixel(0, 0)

    def opaque_pixels(self):
        """(x, y) -> colour of every opaque pixel."""
        key = self.key
        return {
            (x, y): self.pixel(x, y)
            for y in range(self.height)
            for x in range(self.width)
            if self.pixel(x, y) != key
        }


def helper_screenshot(helper, helper_name, shell):
    """A screenshot from a bus helper of the desktop's (plasma_bus.py, gnome_bus.py): it is
    asked "shot" and answers "W H" and a newline, then the RGB pixels, or "error TEXT"."""
    try:
        helper.stdin.write(b"shot\n")
        helper.stdin.flush()
    except OSError:
        raise CheckFailed(f"{helper_name} has ended") from None
    header = helper.stdout.readline().decode(errors="replace")
    if header.startswith("error "):
        raise CheckFailed(f"{shell} gave no screenshot: {header[6:].strip()}")
    fields = header.split()
    check(len(fields) == 2 and all(f.isdigit() for f in fields),
          f"{helper_name} answered a screenshot with {header!r}")
    width, height = map(int, fields)
    data = helper.stdout.read(width * height * 3)
    check(len(data) == width * height * 3, f"{helper_name} ended within a screenshot")
    return Image(width, height, data)
