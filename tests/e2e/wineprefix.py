"""Wine prefixes for the end-to-end tests: the booted one and its copies."""

import fcntl
import os
import shutil
import subprocess
from pathlib import Path

from checks import TIMINGS, check, log

REPO = Path(__file__).resolve().parents[2]
WINE_ENV = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winebus.sys,wineusb.sys=d",
}


def wine_env(prefix, display=None):
    env = dict(os.environ, WINEPREFIX=str(prefix), **WINE_ENV)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    return env


def wineserver(env, *args, check=True):
    """Runs wineserver with none of our streams, which a server it starts would keep."""
    subprocess.run(
        ["wineserver", *args],
        env=env,
        check=check,
        timeout=60,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )


def stop_wine(prefix):
    """Ends every process of the prefix and its server."""
    env = wine_env(prefix)
    for args in (["-k"], ["-w"]):
        try:
            wineserver(env, *args, check=False)
        except subprocess.TimeoutExpired:
            pass


def base_prefix():
    """The booted prefix that every game copies: the test command's, or else one the
    harness boots once into the user's cache and keeps for later runs."""
    given = os.environ.get("PKTN_E2E_WINEPREFIX")
    if given:
        check(Path(given, "system.reg").exists(), f"PKTN_E2E_WINEPREFIX={given} is not a booted prefix")
        return Path(given)
    cache = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "pktn"
    cache.mkdir(parents=True, exist_ok=True)
    prefix = cache / "e2e-wineprefix"
    with open(cache / "e2e-wineprefix.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (prefix / ".pktn-ready").exists():
            log(f"booting a Wine prefix in {prefix} (once)")
            with TIMINGS.measure("prefix boot"):
                shutil.rmtree(prefix, ignore_errors=True)
                subprocess.run(
                    ["bash", str(REPO / "scripts" / "wine-prefix.sh"), str(prefix)],
                    check=True,
                    stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    timeout=600,
                )
            (prefix / ".pktn-ready").touch()
    return prefix
