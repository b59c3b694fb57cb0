"""On a Wayland desktop a surface of the game is committed again only when its own picture or
place changes: the compositor configures every layer surface again each time one of them moves,
and a board answering each of those with a fresh buffer would be repainted, and composed by the
compositor, at every step of the jumper. Read from the program's protocol log (libwayland writes
it with WAYLAND_DEBUG=1) over one whole attempt."""

import re

import harness
import play
from harness import check

REQUEST = re.compile(r"^\[\s*\d+\.\d{3}\]\s+-> (\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
EVENT = re.compile(r"^\[\s*\d+\.\d{3}\]\s+(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
RUN_UP_BOARD_WIDTH = 300


class ProtocolLog:
    """The game's layer surfaces and, from a line on, the commits with a buffer of each and the
    configures the compositor sent each."""

    def __init__(self, text, from_line=0):
        self.surface_of_layer, self.width = {}, {}
        self.commits, self.configures = {}, {}
        attached = set()
        for number, line in enumerate(text.splitlines()):
            counting = number >= from_line
            if found := REQUEST.match(line):
                interface, ident, request, arguments = found.groups()
                args = [a.strip() for a in arguments.split(",")]
                if interface == "zwlr_layer_shell_v1" and request == "get_layer_surface":
                    self.surface_of_layer[args[0].split("@")[-1]] = args[1].split("@")[-1]
                elif interface == "zwlr_layer_surface_v1" and request == "set_size":
                    self.width.setdefault(self.surface_of_layer.get(ident), int(args[0]))
                elif interface == "wl_surface" and request == "attach":
                    (attached.discard if args[0] == "nil" else attached.add)(ident)
                elif interface == "wl_surface" and request == "commit" and counting:
                    if ident in attached:
                        self.commits[ident] = self.commits.get(ident, 0) + 1
            elif (found := EVENT.match(line)) and counting:
                interface, ident, event, _ = found.groups()
                if interface == "zwlr_layer_surface_v1" and event == "configure":
                    surface = self.surface_of_layer.get(ident)
                    self.configures[surface] = self.configures.get(surface, 0) + 1

    def run_up_board(self):
        boards = [s for s, w in self.width.items() if w == RUN_UP_BOARD_WIDTH]
        check(len(boards) == 1, f"{len(boards)} layer surfaces of the run-up board's width")
        return boards[0]


def program_log(game):
    return (game.workdir / game.log_name).read_text(errors="replace")


def boards_are_not_repainted_as_the_jumper_moves(game):
    bubble = play.Bubble(game)
    before = len(program_log(game).splitlines())
    play.play_attempt(game, bubble, jumper_in_sight=False)
    protocol = ProtocolLog(program_log(game), from_line=before)
    board = protocol.run_up_board()
    configured = protocol.configures.get(board, 0)
    # The jumper moved many times in the attempt, and each move configured every surface again.
    check(configured >= 20, f"the run-up board was configured {configured} times in an attempt")
    committed = protocol.commits.get(board, 0)
    check(committed <= 2, f"the run-up board, whose picture stays the same in an attempt, was "
                          f"committed {committed} times as it was configured {configured} times")


if __name__ == "__main__":
    harness.main([boards_are_not_repainted_as_the_jumper_moves],
                 launcher=["env", "WAYLAND_DEBUG=1"])
