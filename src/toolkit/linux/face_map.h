// The fontconfig family that takes the place of a Windows face the forms name.
#pragma once

namespace tk::os {

// The family for the face, or the face itself when it is none of the Windows faces known here.
// Face names compare as Windows compares them, without regard to the case of Latin letters.
const char* familyFor(const char* face);

}  // namespace tk::os
