"""The moments at which windows are mapped on an X display, as the X server reports them."""

import re
import subprocess
import threading
import time

WINDOW = re.compile(r"(?:parent|event) 0x[0-9a-f]+, window (0x[0-9a-f]+)")
SIZE = re.compile(r"width (\d+), height (\d+)")
HEADING = re.compile(r"^[A-Za-z]+ event, serial")


class MapWatcher:
    """Listens to the root window's substructure events with xev from the moment it is made:
    every top-level window created, resized and mapped, with the local monotonic time at which
    each event arrived."""

    def __init__(self, env):
        self._sizes = {}
        self._creations = []  # (time, window)
        self._maps = []  # (time, window, (width, height))
        self._lock = threading.Condition()
        self._process = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        # xev prints nothing until the display has something to say; give it time to select
        # its events before anything is started.
        time.sleep(0.3)

    def _read(self):
        # xev writes the blank line between events before an event, not after it: an event is
        # taken as soon as its lines say enough, not when the next one begins.
        block, arrived, taken = "", None, False
        for line in self._process.stdout:
            if HEADING.match(line):
                block, arrived, taken = "", time.monotonic(), False
            if not line.strip() or taken:
                continue
            block += " " + line.strip()
            taken = self._event(block, arrived)

    def _event(self, text, arrived):
        """Takes an event; returns whether its text held everything needed."""
        kind = text.split(" ", 2)[1]
        window = WINDOW.search(text)
        if not window:
            return False
        xid = window.group(1)
        with self._lock:
            if kind in ("CreateNotify", "ConfigureNotify"):
                size = SIZE.search(text)
                if not size:
                    return False
                self._sizes[xid] = (int(size.group(1)), int(size.group(2)))
                if kind == "CreateNotify":
                    self._creations.append((arrived, xid))
            elif kind == "MapNotify":
                self._maps.append((arrived, xid, self._sizes.get(xid)))
                self._lock.notify_all()
        return True

    def first_mapped(self, size, after, timeout):
        """The arrival time of the first map of a window of this size after the given time."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for arrived, _, mapped_size in self._maps:
                    if arrived >= after and mapped_size == size:
                        return arrived
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)

    def first_created(self, after):
        """The arrival time of the first window's creation after the given time, or None."""
        with self._lock:
            return next((arrived for arrived, _ in self._creations if arrived >= after), None)

    def close(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
