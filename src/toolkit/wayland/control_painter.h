// The form's lightweight controls drawn over its client area, as the Windows backend draws them.
#pragma once

#include "toolkit/form.h"
#include "toolkit/standins/canvas.h"

namespace tk::wayland {

// Draws every visible control that reaches into `area` (client pixels), bottom first, cut to it.
void drawControls(const standin::Surface& surface, const Form& form, const RECT& area);

// A command button's face, edge and caption.
void drawButton(const standin::Surface& surface, const RECT& box, const std::string& caption,
                const Font& font, bool isDefault, const RECT& limit);

}  // namespace tk::wayland
