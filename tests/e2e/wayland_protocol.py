"""What the program asked of the compositor, read from its log: libwayland writes every request
and event there when WAYLAND_DEBUG names the client (WaylandGame(protocol_log=True)).

    log = ProtocolLog.read(game)
    log.output_scales                        # {output id: scale} as the compositor told them
    for surface in log.surfaces("layer"):    # or "popup", "toplevel", "subsurface", None for all
        surface.output, surface.namespace    # the output a layer surface was bound to
        surface.entered                      # the outputs the compositor said it stands on
        surface.attaches                     # [(buffer scale, buffer width, height)], in turn
    surface.shown                        # [(buffer scale, width, height, viewport's size)] as
                                         #   committed, the size None without a viewport
"""

import re
from dataclasses import dataclass, field

# libwayland 1.23 (Debian 13) names the queue of each line and writes an object as name#id,
# where 1.21 (Debian 12) writes name@id.
LINE = re.compile(r"^\[\s*[\d.]+\]\s+(?:\{[^}]*\}\s+)?(->\s+)?"
                  r"(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$")
NEW_ID = re.compile(r"new id (\w+)[@#](\d+)")
OBJECT = re.compile(r"(\w+)[@#](\d+)")


@dataclass
class Surface:
    id: int
    role: str = None
    namespace: str = None
    output: int = None  # bound to, for a layer surface; None for the compositor's choice
    parent: int = None  # the surface a subsurface stands on
    scale: int = 1
    entered: set = field(default_factory=set)
    attaches: list = field(default_factory=list)
    destination: tuple = None  # the viewport's size, as last set
    shown: list = field(default_factory=list)
    attached: bool = False  # since the last commit


class ProtocolLog:
    def __init__(self, text):
        self.output_scales = {}
        self.all = []
        live = {}  # wl_surface id -> Surface, as ids are used again
        buffers = {}  # wl_buffer id -> (width, height)
        xdg_surfaces = {}  # xdg_surface id -> Surface
        viewports = {}  # wp_viewport id -> Surface
        for line in text.splitlines():
            found = LINE.match(line)
            if found is None:
                continue
            request, interface, number, message, args = found.groups()
            number = int(number)
            new = NEW_ID.search(args)
            objects = [(kind, int(n)) for kind, n in OBJECT.findall(NEW_ID.sub("", args))]
            values = [v.strip() for v in NEW_ID.sub("", args).split(",")]
            if request and message == "create_surface" and new:
                surface = Surface(int(new.group(2)))
                live[surface.id] = surface
                self.all.append(surface)
            elif request and message == "create_buffer" and new:
                numbers = [int(v) for v in values[1:] if v.lstrip("-").isdigit()]
                buffers[int(new.group(2))] = (numbers[1], numbers[2])
            elif request and message == "get_layer_surface" and objects:
                surface = live.get(objects[0][1])
                if surface is not None:
                    surface.role = "layer"
                    surface.output = objects[1][1] if len(objects) > 1 else None
                    surface.namespace = values[-1].strip('"')
            elif request and message == "get_subsurface" and objects:
                surface = live.get(objects[0][1])
                if surface is not None:
                    surface.role = "subsurface"
                    surface.parent = objects[1][1] if len(objects) > 1 else None
            elif request and message == "get_xdg_surface" and new and objects:
                surface = live.get(objects[0][1])
                if surface is not None:
                    xdg_surfaces[int(new.group(2))] = surface
            elif request and interface == "xdg_surface" and message in ("get_popup", "get_toplevel"):
                surface = xdg_surfaces.get(number)
                if surface is not None:
                    surface.role = message[len("get_"):]
            elif request and message == "get_viewport" and new and objects:
                surface = live.get(objects[0][1])
                if surface is not None:
                    viewports[int(new.group(2))] = surface
            elif request and interface == "wp_viewport" and message == "set_destination":
                surface = viewports.get(number)
                if surface is not None:
                    surface.destination = (int(values[0]), int(values[1]))
            elif request and interface == "wl_surface" and number in live:
                surface = live[number]
                if message == "set_buffer_scale":
                    surface.scale = int(values[0])
                elif message == "attach" and objects and objects[0][1] in buffers:
                    surface.attaches.append((surface.scale, *buffers[objects[0][1]]))
                    surface.attached = True
                elif message == "commit" and surface.attached:
                    surface.shown.append((*surface.attaches[-1], surface.destination))
                    surface.attached = False
                elif message == "destroy":
                    del live[number]
            elif not request and interface == "wl_surface" and number in live:
                if message == "enter" and objects:
                    live[number].entered.add(objects[0][1])
                elif message == "leave" and objects:
                    live[number].entered.discard(objects[0][1])
            elif not request and interface == "wl_output" and message == "scale":
                self.output_scales[number] = int(values[0])

    @classmethod
    def read(cls, game):
        return cls((game.workdir / game.log_name).read_text(errors="replace"))

    def surfaces(self, role=None):
        return [s for s in self.all if role is None or s.role == role]


def misscaled_attaches(surface, scale):
    """The buffers the surface was given that are not drawn at `scale`, or whose size is no
    whole number of the program's pixels at it: (buffer scale, width, height)."""
    return [a for a in surface.attaches if a[0] != scale or a[1] % scale or a[2] % scale]
