"""Round trips a program makes to the X server before its last window is mapped, counted from an
xtrace log: a wait is the reply to the latest request sent that has a reply, since the program
sends nothing more until it has read it; requests sent together and answered together are one
wait, however the proxy interleaves their lines. Events are not replies.

    xtrace -D :N+1 -d :N -n -o trace.txt PROGRAM      (then, once its windows are up)
    python3 bench/round_trips.py trace.txt [--windows 3] [--list]

--windows: how many MapWindow requests make the program's last window (3 for PKTN, its boards
and its bubble; 1 for the one-window baselines); --list prints each wait's requests.
"""

import argparse
import re
import sys
from pathlib import Path

REQUEST = re.compile(r"^\d+:<:([0-9a-f]+):\s*\d+: (?:[\w -]+-)?Request\([\d,]+\): (\w+)")
REPLY = re.compile(r"^\d+:>:([0-9a-f]+):\s*\d+: Reply to (\w+)")


def waits(lines, windows):
    """The waits before the `windows`-th MapWindow, each the names of the replies read since the
    wait before it."""
    answered = {m.group(1) for line in lines if (m := REPLY.match(line))}
    found, replies, latest, maps = [], [], None, 0
    for line in lines:
        if m := REQUEST.match(line):
            if m.group(1) in answered:
                latest = m.group(1)
            if m.group(2) == "MapWindow":
                maps += 1
                if maps == windows:
                    break
        elif m := REPLY.match(line):
            replies.append(m.group(2))
            if m.group(1) == latest:
                found.append(replies)
                replies = []
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("trace", type=Path)
    parser.add_argument("--windows", type=int, default=3)
    parser.add_argument("--list", action="store_true")
    options = parser.parse_args()
    found = waits(options.trace.read_text(errors="replace").splitlines(), options.windows)
    if options.list:
        for replies in found:
            print(len(replies), " ".join(replies))
    print(f"{len(found)} round trips, {sum(map(len, found))} replies")


if __name__ == "__main__":
    sys.exit(main())
