"""Runs as the GNOME desktop's user, on its session bus (which lets no other user in), for the
harness: one request a line on standard input, one answer on standard output.
  shot            the whole screen through GNOME Shell's Screenshot interface: "W H" and a
                  newline, then W*H*3 bytes of RGB, top row first
Errors are answered as "error TEXT". GNOME Shell takes screenshots only for the callers it
trusts, known by a name they own on the bus: this helper owns the screenshot tool's name."""

import os
import subprocess
import sys
import tempfile

sys.path.append("/usr/lib/python3/dist-packages")  # python3-dbus, a Debian package
import dbus  # noqa: E402

TRUSTED_NAME = "org.gnome.Screenshot"


def screenshot(bus, folder):
    shooter = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot",
                                            "/org/gnome/Shell/Screenshot"),
                             "org.gnome.Shell.Screenshot")
    path = os.path.join(folder, "shot.png")
    # The pointer is left out, as on Windows' screen copies; no flash.
    done, written = shooter.Screenshot(False, False, path)
    if not done:
        raise ValueError("GNOME Shell took no screenshot")
    size = subprocess.run(["identify", "-format", "%w %h", str(written)], check=True,
                          capture_output=True, text=True, timeout=60).stdout.split()
    rgb = subprocess.run(["convert", str(written), "-depth", "8", "rgb:-"], check=True,
                         capture_output=True, timeout=60).stdout
    os.unlink(written)
    return int(size[0]), int(size[1]), rgb


def main():
    bus = dbus.SessionBus()
    bus.request_name(TRUSTED_NAME)
    out = sys.stdout.buffer
    with tempfile.TemporaryDirectory(prefix="pktn-gnome-shots-") as folder:
        for line in sys.stdin:
            request = line.rstrip("\n")
            try:
                if request == "shot":
                    width, height, rgb = screenshot(bus, folder)
                    out.write(b"%d %d\n" % (width, height) + rgb)
                else:
                    out.write(f"error unknown request {request!r}\n".encode())
            except (dbus.DBusException, ValueError, OSError, subprocess.SubprocessError) as error:
                out.write(f"error {' '.join(str(error).split())}\n".encode())
            out.flush()


if __name__ == "__main__":
    main()
