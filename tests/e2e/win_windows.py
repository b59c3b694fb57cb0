"""The windows as Windows itself sees them (styles, owners, z-order, the foreground), read by
window_probe.exe from outside the game, and the probe's other roles: another program's window
beside the game, and the system that ends the session."""

import json
from pathlib import Path

from checks import check, wait_for

GAME_CLASS = "PKTNForm"
NEIGHBOUR_TITLE = "Neighbour"
WS_EX_TOOLWINDOW = 0x80
WS_EX_APPWINDOW = 0x40000
WINE_FONTS = Path("/usr/share/wine/fonts")


class Win:
    """One top-level window: hwnd, pid, class, title, visible, enabled, style, exstyle, owner,
    owner_visible, foreground, left, top, right, bottom."""

    def __init__(self, fields):
        self.__dict__.update(fields)
        for name in ("hwnd", "style", "exstyle", "owner"):
            setattr(self, name, int(fields[name], 16))

    @property
    def taskbar_button(self):
        """Whether Windows gives it a button on the taskbar: a visible window that asks for one,
        or that is neither owned nor a tool window."""
        if not self.visible:
            return False
        if self.exstyle & WS_EX_APPWINDOW:
            return True
        return not self.exstyle & WS_EX_TOOLWINDOW and self.owner == 0

    def __repr__(self):
        return (
            f"<{self.hwnd:#x} {self.cls} {self.title!r} pid {self.pid} "
            f"{self.right - self.left}x{self.bottom - self.top}+{self.left}+{self.top}"
            f"{' visible' if self.visible else ''}{' disabled' if not self.enabled else ''}"
            f"{' foreground' if self.foreground else ''}>"
        )


def windows(game):
    """Every top-level window, topmost first."""
    code, text = game.run_helper("window_probe", "windows")
    check(code == 0, f"window_probe.exe windows ended with {code}: {text!r}")
    found = []
    for line in text.splitlines():
        fields = json.loads(line)
        fields["cls"] = fields.pop("class")
        found.append(Win(fields))
    return found


def game_windows(game, visible_only=True):
    return [w for w in windows(game) if w.cls == GAME_CLASS and (w.visible or not visible_only)]


def start_neighbour(game, left, top, width, height, with_marlett=False):
    """Another program's window, shown and active; returns its process and its handle."""
    helper = Path(game.options.exe).with_name("window_probe.exe")
    check(helper.is_file(), f"no {helper}: build it with PKTN.exe")
    out = game.workdir / f"neighbour-{len(game.processes.started)}.out"
    args = ["wine", str(helper), "neighbour", left, top, width, height]
    if with_marlett:
        args.append("Z:" + str(WINE_FONTS / "marlett.ttf").replace("/", "\\"))
    process = game.processes.start(list(map(str, args)), env=game.env, log_path=out)

    def shown():
        text = out.read_text(errors="replace").strip()
        return text.startswith("0x") and int(text.split()[0], 16)

    hwnd = wait_for(shown, what="the neighbour window to be shown")
    return process, hwnd


def end_session(game, busy=False):
    """Sends the session's end to the game's windows (with busy=True while the game's thread is
    in the middle of a tick); returns the probe's exit code, its lines, and the milliseconds
    from WM_ENDSESSION to the end of the game's process (None if it runs)."""
    args = ["endsession", GAME_CLASS] + (["busy"] if busy else [])
    code, text = game.run_helper("window_probe", *args)
    lines = text.splitlines()
    ended = [int(line.split()[1]) for line in lines if line.startswith("ended ")]
    return code, lines, ended[0] if ended else None
