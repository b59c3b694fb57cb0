#pragma once

#include "toolkit/types.h"

// A press on the bubble's text: the right button opens the menu, any other moves the game on.
void Label1_MouseDown(tk::MouseButton button);
