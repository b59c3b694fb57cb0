// Draws a form's lightweight controls (labels, images, lines) over its background, from the
// bottom of the stacking order up. Command buttons are child windows and paint themselves.
#pragma once

#include "toolkit/form.h"
#include "winapi.h"

namespace tk::win32 {

// Draws the controls that reach into `area` (client pixels); the others are left out.
void drawControls(HDC dc, const Form& form, const RECT& area);

}  // namespace tk::win32
