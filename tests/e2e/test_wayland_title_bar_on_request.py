"""On a Wayland compositor that offers to decorate toplevels but answers each that the program
is to draw its own title bar (here sway, its answers changed by the project's filter of its
globals; sway still draws its own bar above), the version dialog has the program's title bar
as where no decorations are offered: its title, a close box that closes it, a drag that moves
it, and Return closes it with the game going on."""

import harness
from test_wayland_drawn_title_bar import CASES

if __name__ == "__main__":
    harness.main(CASES, client_side_decorations=True)
