"""A private labwc desktop for one test (Debian 13's labwc 0.8): headless, one output of
1024 x 768 set by wlr-randr, waybar's panel at the bottom as labwc's own panel, grim for
screenshots and the project's pointer probe for input, as on sway (wayland_display). labwc has
no IPC of sway's: its windows are found and closed through the foreign-toplevel protocol
(wlrctl)."""

import subprocess

from checks import check, wait_for
from wayland_display import SCREEN, WAYBAR_STYLE, WaylandDisplay

# Windows that ask for no decoration get none, and the probe's plain window no title bar.
RC_XML = """<?xml version="1.0"?>
<labwc_config>
  <core><decoration>client</decoration></core>
  <focus><followMouse>no</followMouse></focus>
</labwc_config>
"""


class LabwcDisplay(WaylandDisplay):
    """labwc, waybar and the pointer probe, started in `workdir` by `processes`."""

    # labwc places a new window as it likes: maximised, the probe fills the usable area.
    probe_args = ("maximised",)

    def __init__(self, workdir, processes, probe, panel_at_top=False, panel_layer="top", scale=1,
                 xwayland=False, outputs=None, focus=None):
        check(list(outputs or [scale]) == [1] and focus is None,
              "the labwc desktop of the tests runs one output at scale 1")
        check(not xwayland, "the labwc desktop of the tests gives the program no X display")
        self._prepare(workdir, processes)
        self.panel_layer = panel_layer
        self._set_outputs([1], ["HEADLESS-1"])
        labwc_config = self.config / "labwc"
        labwc_config.mkdir()
        (labwc_config / "rc.xml").write_text(RC_XML)
        (self.config / "waybar.css").write_text(WAYBAR_STYLE)
        # In the place of sway's: the compositor, never nested here.
        self.outer = None
        self.sway = self.start(["labwc", "-C", str(labwc_config)], self.compositor_env,
                               "labwc.log")
        socket = wait_for(self._socket, 30, what="labwc's Wayland socket")
        self.env = dict(self.base_env, WAYLAND_DISPLAY=socket)
        mode = "%dx%d" % SCREEN
        subprocess.run(self.as_user(["wlr-randr", "--output", self.output, "--custom-mode", mode]),
                       env=self.env, check=True, timeout=60, stdin=subprocess.DEVNULL,
                       capture_output=True)
        wait_for(lambda: (self.screenshot().width, self.screenshot().height) == SCREEN, 30,
                 what=f"labwc's output at {mode}")
        self._start_clients(probe, panel_at_top)
        self.x_env = None

    def windows_titled(self, title):
        """The toplevels of this title, as the compositor lists them to a task bar."""
        found = subprocess.run(self.as_user(["wlrctl", "toplevel", "find", f"title:{title}"]),
                               env=self.env, timeout=60, stdin=subprocess.DEVNULL,
                               capture_output=True)
        return [{"name": title}] if found.returncode == 0 else []

    def close_window(self, title):
        subprocess.run(self.as_user(["wlrctl", "toplevel", "close", f"title:{title}"]),
                       env=self.env, check=True, timeout=60, stdin=subprocess.DEVNULL,
                       capture_output=True)
