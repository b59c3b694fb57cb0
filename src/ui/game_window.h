// A window the player sees during the game: the jumper, the boards and the bubble.
#pragma once

#include "toolkit/forms.h"

// Closing one of them from outside (Alt+F4, the system) would leave a game that can no longer
// be ended, so such a close ends the program as the menu's exit does.
class GameWindow : public tk::Form {
 public:
  using tk::Form::Form;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
};
