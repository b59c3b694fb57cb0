// The executable's place and the profile file's, fixed at start-up: the game names its file
// from the executable's place, which a rebuild or an upgrade may rename away while it runs.
#pragma once

namespace tk::os {

void fixProgramPlace();

}  // namespace tk::os
