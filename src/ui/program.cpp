/*
 * Starts the program through the side effect of fetching FrmBase.
 */
#include "ui/program.h"

#include "game/game_controller.h"

void StartProgram() {
  FrmBase.get();
}
