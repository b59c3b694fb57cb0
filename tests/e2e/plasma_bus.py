"""Runs as the Plasma desktop's user, on its session bus (which lets no other user in), for the
harness: one request a line on standard input, one answer on standard output.
  shot            the whole screen through KWin's ScreenShot2: "W H" and a newline, then W*H*3
                  bytes of RGB, top row first
  script TEXT     runs TEXT in plasmashell's scripting console; answers "ok" and what it printed
                  (on one line)
Errors are answered as "error TEXT"."""

import os
import sys

sys.path.append("/usr/lib/python3/dist-packages")  # python3-dbus, a Debian package
import dbus  # noqa: E402

# QImage's formats whose pixels are 32-bit words 0xAARRGGBB in the machine's (little) order.
BGRA_FORMATS = {4, 5, 6}  # RGB32, ARGB32, ARGB32_Premultiplied


def read_all(fd):
    parts = []
    while True:
        part = os.read(fd, 1 << 20)
        if not part:
            return b"".join(parts)
        parts.append(part)


def screenshot(bus):
    shooter = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                             "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    try:
        # The pointer is left out, as on Windows' screen copies.
        reply = shooter.CaptureActiveScreen({"native-resolution": True, "include-cursor": False},
                                            dbus.types.UnixFd(write_end))
    finally:
        os.close(write_end)
    try:
        data = read_all(read_end)
    finally:
        os.close(read_end)
    width, height = int(reply["width"]), int(reply["height"])
    stride, kind = int(reply["stride"]), int(reply["format"])
    if str(reply["type"]) != "raw" or kind not in BGRA_FORMATS or len(data) < stride * height:
        raise ValueError(f"an image of {dict(reply)} in {len(data)} bytes")
    if stride != width * 4:
        data = b"".join(data[y * stride : y * stride + width * 4] for y in range(height))
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    return width, height, bytes(rgb)


def run_script(bus, text):
    shell = dbus.Interface(bus.get_object("org.kde.plasmashell", "/PlasmaShell"),
                           "org.kde.PlasmaShell")
    return str(shell.evaluateScript(text))


def main():
    bus = dbus.SessionBus()
    out = sys.stdout.buffer
    for line in sys.stdin:
        request = line.rstrip("\n")
        try:
            if request == "shot":
                width, height, rgb = screenshot(bus)
                out.write(b"%d %d\n" % (width, height) + rgb)
            elif request.startswith("script "):
                said = run_script(bus, request[len("script "):]).replace("\n", " ")
                out.write(f"ok {said}\n".encode())
            else:
                out.write(f"error unknown request {request!r}\n".encode())
        except (dbus.DBusException, ValueError, OSError) as error:
            out.write(f"error {' '.join(str(error).split())}\n".encode())
        out.flush()


if __name__ == "__main__":
    main()
