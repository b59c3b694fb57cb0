"""On a Wayland desktop the bubble's small texts are drawn as on X11, as Windows draws them at
their sizes: hinted, not smoothed, with no grey at the edges of a stem."""

import harness
from test_bubble_and_hop import small_texts_are_drawn_crisp

if __name__ == "__main__":
    harness.main([small_texts_are_drawn_crisp])
