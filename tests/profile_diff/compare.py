"""Runs profile_diff against the real profile calls (profile_diff.exe under Wine) and against the
in-memory desktop's (the native build) on the same generated files, and compares every result.

Every read must return the same count and the same bytes. After a write the two files may differ
in ways listed once in ACCEPTED, each with its reason; everything else fails. The native file
must moreover differ from the one before the write in the written line alone.

Wine runs with its default ANSI code page 1252, where every byte is one character and maps back
to itself, so Shift-JIS and UTF-8 text compare byte for byte, as the ANSI calls hand it over.
Files with a UTF-8 mark, which the real calls convert from UTF-8, hold ASCII only.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from wineprefix import base_prefix, stop_wine, wine_env  # noqa: E402

# Known, sound differences, each with its reason. Only the files written may differ.
ACCEPTED = {
    "whole-file rewrite": (
        "the real calls write the whole file out again in their own layout: every line trimmed, "
        "CRLF line ends, blank lines dropped, names and values with no blanks around the '='; "
        "ours changes the written line alone, so every other byte a person or program wrote stays"
    ),
    "leading blanks kept": (
        "Wine drops the leading blanks of a value written; Windows keeps them, and so do we (the "
        "game writes its records with a leading blank); both read back alike"
    ),
    "cut at a NUL byte": (
        "where a NUL byte cuts a line, Wine's rewrite writes the line up to the NUL and drops the "
        "rest of it; ours keeps the bytes. Both read the name or value up to the NUL; after Wine's "
        "rewrite the blanks before the NUL stand at the line end, where reading drops them, and a "
        "line cut to nothing is gone. A name cut so may then match where it did not, so the rest "
        "of that case runs on files that no longer mean the same and is not compared"
    ),
}

BLANKS = b" \t\v\f\x1a\r\n"
UTF8_MARK = b"\xef\xbb\xbf"


def unescape(field):
    if field == '""':
        return b""
    raw = field.encode("latin-1")
    out = bytearray()
    i = 0
    while i < len(raw):
        if raw[i] == 0x5C:
            out.append(int(raw[i + 2 : i + 4], 16))
            i += 4
        else:
            out.append(raw[i])
            i += 1
    return bytes(out)


def file_field(record):
    field = record.split(" ", 1)[1]
    return None if field == "-" else unescape(field)


def entries(data, nul_cut):
    """The sections and keys of a file in order, as the real calls read them. With nul_cut, a
    name or value cut at a NUL ends at its last non-blank byte, an empty line is none, and an
    empty section name opens no section."""
    if data is None:
        return None
    blanks = BLANKS
    if data.startswith(UTF8_MARK):
        data = data[len(UTF8_MARK) :]
    upto_nul = lambda text: text.split(b"\0")[0]  # noqa: E731
    tail = (lambda text: text.rstrip(blanks)) if nul_cut else (lambda text: text)
    sections = [[None, []]]
    for raw in re.split(rb"[\r\n]+", data):
        line = raw.strip(blanks)
        if not line:
            continue
        if line[:1] == b"[" and b"]" in line:
            name = tail(upto_nul(line[1 : line.rindex(b"]")].strip(blanks)))
            if not (nul_cut and name == b""):  # written without its header, so part of the last
                sections.append([name.lower(), []])
            continue
        if b"=" in line:
            name, value = line.split(b"=", 1)
            key = (tail(upto_nul(name.rstrip(blanks))).lower(), tail(upto_nul(value.lstrip(blanks))))
        else:
            key = (tail(upto_nul(line)).lower(), None)
        if nul_cut and key == (b"", None):
            continue
        sections[-1][1].append(key)
    return [s for s in sections if s[0] is not None or s[1]]


def parse(path):
    """case line -> records"""
    cases = {}
    current = None
    with open(path, encoding="latin-1", newline="\n") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if line.startswith("case "):
                current = []
                cases[line] = current
            elif current is not None:
                current.append(line)
    return cases


def changed_one_line(before, after, entry):
    """after is before with at most one line's text replaced, and holds the entry as written."""
    before = before or b""
    prefix = 0
    while prefix < min(len(before), len(after)) and before[prefix] == after[prefix]:
        prefix += 1
    suffix = 0
    while (
        suffix < min(len(before), len(after)) - prefix
        and before[len(before) - 1 - suffix] == after[len(after) - 1 - suffix]
    ):
        suffix += 1
    removed = before[prefix : len(before) - suffix]
    return b"\r" not in removed and b"\n" not in removed and entry in after


def compare(windows, native):
    """Returns (accepted reasons counted, failures, operations)."""
    accepted = Counter()
    failures = []
    operations = 0
    if list(windows) != list(native):
        failures.append(f"the two runs made different cases: {len(windows)} and {len(native)}")
        return accepted, failures, operations
    for case, wins in windows.items():
        nats = native[case]
        if len(wins) != len(nats):
            failures.append(f"{case}: {len(wins)} records under Wine, {len(nats)} natively")
            continue
        original = file_field(wins[0])
        nul = original is not None and b"\0" in original
        before = original
        last_write = None
        for w, n in zip(wins, nats):
            if w.startswith(("read", "write")):
                operations += 1
            if w.startswith("write"):
                _, section, key, value, _, _ = w.split(" ")
                last_write = (unescape(key).strip(BLANKS) + b"=" + unescape(value), unescape(value))
            if w.startswith("after") and n.startswith("after"):
                after = file_field(n)
                if after is not None and not changed_one_line(before, after, last_write[0]):
                    failures.append(f"{case}: the native write changed more than its line\n  {n[:2000]}")
                    break
                before = after
            if w == n:
                continue
            if w.startswith("after") and n.startswith("after"):
                wine_file, native_file = file_field(w), file_field(n)
                if entries(wine_file, False) == entries(native_file, False):
                    leading = last_write[1][:1] in (b" ", b"\t")
                    accepted["leading blanks kept" if leading else "whole-file rewrite"] += 1
                    continue
                if nul and entries(wine_file, True) == entries(native_file, True):
                    accepted["cut at a NUL byte"] += 1
                    break
            failures.append(f"{case}\n  file    {wins[0][5:2000]}\n  Wine    {w[:2000]}\n  native  {n[:2000]}")
            break
    return accepted, failures, operations


def start(args, out_path, env=None, cwd=None):
    with open(out_path, "wb") as out, open(str(out_path) + ".err", "wb") as err:
        process = subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    return process, out_path


def finish(started):
    process, out_path = started
    code = process.wait(timeout=1200)
    if code != 0:
        errors = Path(str(out_path) + ".err").read_text(errors="replace")
        sys.exit(f"{process.args[0]} ended with {code}: {errors}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--seed", default="20261220")
    parser.add_argument("--cases", default="4000")
    options = parser.parse_args()

    windows_exe = str(Path(options.windows).resolve())
    native_exe = str(Path(options.native).resolve())
    work = Path(options.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    (work / "windows").mkdir(parents=True)
    (work / "native").mkdir()
    prefix = work / "wineprefix"
    subprocess.run(["cp", "-a", str(base_prefix()), str(prefix)], check=True, timeout=300)
    native_run = start([native_exe, str(work / "native"), options.seed, options.cases], work / "native.out")
    try:
        # A console program of kernel32 calls only: no display is needed.
        finish(
            start(
                ["wine", windows_exe, "Z:" + str(work / "windows"), options.seed, options.cases],
                work / "windows.out",
                env=wine_env(prefix),
                cwd=work,
            )
        )
    finally:
        stop_wine(prefix)
        shutil.rmtree(prefix, ignore_errors=True)
        finish(native_run)

    windows, native = parse(work / "windows.out"), parse(work / "native.out")
    accepted, failures, operations = compare(windows, native)
    print(f"{len(windows)} generated files, {operations} reads and writes (seed {options.seed})")
    for reason, count in sorted(accepted.items()):
        print(f"accepted {count:6d} x {reason}: {ACCEPTED[reason]}")
    for failure in failures[:20]:
        print("DIFFERENT " + failure)
    if failures:
        print(f"{len(failures)} cases differ beyond the accepted differences; outputs in {work}")
        return 1
    if len(windows) != int(options.cases):
        print(f"only {len(windows)} of {options.cases} cases ran")
        return 1
    shutil.rmtree(work / "windows", ignore_errors=True)
    shutil.rmtree(work / "native", ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
