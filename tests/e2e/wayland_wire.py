"""A few requests of the Wayland wire protocol spoken by hand, to check what a compositor (or
the tests' filter of its globals) tells a client: its globals, and its answer to a bind."""

import socket
import struct

from checks import check, log

DISPLAY, REGISTRY, CALLBACK = 1, 2, 3


def _message(object_id, opcode, payload=b""):
    return struct.pack("<II", object_id, (8 + len(payload)) << 16 | opcode) + payload


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class WireClient:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(30)
        self.sock.connect(str(path))
        self.pending = b""

    def close(self):
        self.sock.close()

    def send(self, *messages):
        self.sock.sendall(b"".join(messages))

    def events(self):
        """The events as they come, (object, opcode, payload); ends with the connection."""
        while True:
            while len(self.pending) >= 8:
                object_id, word = struct.unpack_from("<II", self.pending)
                size = word >> 16
                check(size >= 8, f"an event of {size} bytes")
                if len(self.pending) < size:
                    break
                payload = self.pending[8:size]
                self.pending = self.pending[size:]
                yield object_id, word & 0xFFFF, payload
            data = self.sock.recv(65536)
            if not data:
                return
            self.pending += data

    def globals(self):
        """name -> (interface, version) of every global the registry tells of."""
        self.send(_message(DISPLAY, 1, struct.pack("<I", REGISTRY)),
                  _message(DISPLAY, 0, struct.pack("<I", CALLBACK)))
        found = {}
        for object_id, opcode, payload in self.events():
            if object_id == REGISTRY and opcode == 0:
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                version_at = 8 + length + (-length % 4)
                found[name] = (interface, struct.unpack_from("<I", payload, version_at)[0])
            elif object_id == CALLBACK and opcode == 0:
                return found
        check(False, "the connection ended before the registry's globals were told")

    def bind(self, name, interface, version, new_id=4):
        """Binds the global; returns the first error the display tells, (object, code, text),
        or None when a round trip passes without one."""
        self.send(_message(REGISTRY, 0, struct.pack("<I", name) + _string(interface) +
                           struct.pack("<II", version, new_id)),
                  _message(DISPLAY, 0, struct.pack("<I", new_id + 1)))
        for object_id, opcode, payload in self.events():
            if object_id == DISPLAY and opcode == 0:
                failed, code, length = struct.unpack_from("<III", payload)
                return failed, code, payload[12:12 + length - 1].decode()
            if object_id == new_id + 1 and opcode == 0:
                return None
        check(False, "the connection ended with no error and no round trip")


def check_hidden_globals(game, hidden):
    """Through the tests' filter the program is told of sway's globals without the hidden ones,
    and a bind of a hidden one's name is refused as a bind of no global is."""
    display = game.display
    direct, filtered = WireClient(display.runtime / display.env["WAYLAND_DISPLAY"]), None
    try:
        offered = direct.globals()
        filtered = WireClient(display.runtime / game.env["WAYLAND_DISPLAY"])
        told = filtered.globals()
        names = {name: g for name, g in offered.items() if g[0] in hidden}
        check(names, f"sway offers none of {hidden}: nothing to hide")
        check(told == {n: g for n, g in offered.items() if n not in names},
              f"through the filter the program is told of {sorted(told.values())}, "
              f"not sway's globals {sorted(offered.values())} without {hidden}")
        name, (interface, version) = next(iter(names.items()))
        error = filtered.bind(name, interface, version)
        log(f"a bind of the hidden global {name} is answered with {error}")
        check(error is not None and error[0] == REGISTRY and error[1] == 0,
              f"a bind of the hidden global {name} ({interface}) is answered with {error}, not "
              "the invalid object error on the registry")
        check(not list(filtered.events()), "the connection stays open after the error")
    finally:
        direct.close()
        if filtered is not None:
            filtered.close()
