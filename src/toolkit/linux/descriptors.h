// The file descriptors the program needs. It holds two for as long as it runs (the
// display's connection and its timer) and takes a few more for a moment now and then: fontconfig's
// files as a font is loaded, the profile file, its replacement and its lock as a game is entered. A
// limit that leaves fewer would let one of them fail half-way, with a bubble without text or a
// list read as empty; the program then ends at start-up instead, saying so.
#pragma once

namespace tk::os {

inline constexpr int kDescriptorsNeeded = 8;

// Ends the program with one line on standard error unless the limit on open files leaves
// kDescriptorsNeeded descriptors free beside those open now.
void requireFreeDescriptors();

}  // namespace tk::os
