"""Checks, waits and the timing figures shared by the end-to-end modules."""

import contextlib
import os
import time

DEFAULT_TIMEOUT = float(os.environ.get("PKTN_E2E_TIMEOUT", "60"))


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(condition, timeout=None, interval=0.1, what="the condition"):
    """Polls condition() until it returns something true, and returns that."""
    timeout = DEFAULT_TIMEOUT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def log(message):
    print(message, flush=True)


class Timings:
    """Wall-clock figures of one file's run, printed at its end."""

    def __init__(self):
        self.items = []

    @contextlib.contextmanager
    def measure(self, what):
        start = time.monotonic()
        try:
            yield
        finally:
            self.items.append((what, time.monotonic() - start))

    def report(self):
        if self.items:
            log("timing: " + ", ".join(f"{what} {seconds:.1f} s" for what, seconds in self.items))


TIMINGS = Timings()
