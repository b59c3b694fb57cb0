"""What a Windows executable holds, read from the file: its imports and its resources."""

import re
import shutil
import struct
import subprocess
from pathlib import Path

from checks import check

OBJDUMP = "x86_64-w64-mingw32-objdump"
RT_MANIFEST = 24


def imports(path):
    """The functions the executable imports by name, as {dll name: [function names]}, from the
    import table that objdump prints."""
    check(shutil.which(OBJDUMP), f"no {OBJDUMP} (binutils-mingw-w64-x86-64)")
    text = subprocess.run([OBJDUMP, "-p", str(path)], capture_output=True, text=True, check=True).stdout
    table = {}
    dll = None
    for line in text.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1)
            table[dll] = []
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)$", line)
        if dll and entry:
            table[dll].append(entry.group(1))
        elif not line.strip():
            dll = None
    return table


class _Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        check(data[pe : pe + 4] == b"PE\0\0", "not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<8xIIII", data, table + 40 * i)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def entries(self, directory):
        """(id, offset of the entry's target, whether it is a directory) of a resource directory
        at the offset (from the start of the resource section), for the entries named by ids."""
        base = self.offset(self.resource_rva)
        named, numbered = struct.unpack_from("<12xHH", self.data, base + directory)
        for i in range(named, named + numbered):
            ident, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
            yield ident, target & 0x7FFFFFFF, bool(target & 0x80000000)


def resource(path, kind, ident):
    """The bytes of the executable's resource of that type and id, in its first language; None
    when it has none."""
    image = _Image(Path(path).read_bytes())
    if image.resource_rva == 0:
        return None
    level = 0
    for wanted in (kind, ident):
        found = [(target, is_dir) for i, target, is_dir in image.entries(level) if i == wanted]
        if not found or not found[0][1]:
            return None
        level = found[0][0]
    languages = [target for _, target, is_dir in image.entries(level) if not is_dir]
    if not languages:
        return None
    base = image.offset(image.resource_rva)
    rva, size = struct.unpack_from("<II", image.data, base + languages[0])
    start = image.offset(rva)
    return image.data[start : start + size]
